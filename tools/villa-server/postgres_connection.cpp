/*
 * Implements the SQL connection on libpq, so that statements written with '?' placeholders run on
 * PostgreSQL. connectPostgres opens the connection and gives it to a PostgresConnection, which
 * closes it on destruction. Values travel as parameters beside the statement, and results come
 * back as rows of text.
 */
#include <libpq-fe.h>

#include "villa-server/sql_connection.h"

namespace villa_server {

namespace {

// "a = ? AND b = ?" -> "a = $1 AND b = $2"; the statements hold no '?' inside texts.
std::string numberedPlaceholders(const std::string& sql) {
    std::string out;
    int n = 0;
    for (char c : sql) {
        // PostgreSQL numbers parameters from $1, so n is raised before it is written.
        if (c == '?') out += "$" + std::to_string(++n);
        else out.push_back(c);
    }
    return out;
}

std::string message(PGconn* conn) {
    std::string text = PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
    ~PostgresConnection() override { PQfinish(conn_); }

    bool run(const std::string& sql, const std::vector<std::string>& values, std::vector<Row>* rows,
             std::string& error) override {
        // These pointers refer into `values`, which must stay unchanged until the call returns.
        std::vector<const char*> params;
        for (auto& v : values) params.push_back(v.c_str());
        // The null type list lets the server infer each parameter's type, so a number can be
        // passed as text; the final 0 asks for results as text.
        PGresult* result = PQexecParams(conn_, numberedPlaceholders(sql).c_str(), static_cast<int>(params.size()),
                                        nullptr, params.data(), nullptr, nullptr, 0);
        // A null result reads as a fatal error here, so it takes the failure branch, where the
        // text comes from the connection instead.
        ExecStatusType status = PQresultStatus(result);
        bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) {
            error = result ? PQresultErrorMessage(result) : message(conn_);
            while (!error.empty() && error.back() == '\n') error.pop_back();
        } else if (rows && status == PGRES_TUPLES_OK) {
            for (int r = 0; r < PQntuples(result); ++r) {
                Row row;
                // An SQL NULL arrives as an empty string; ReportStore::migrate relies on this for
                // an empty version table.
                for (int c = 0; c < PQnfields(result); ++c) row.emplace_back(PQgetvalue(result, r, c));
                rows->push_back(std::move(row));
            }
        }
        PQclear(result);
        return ok;
    }

    bool healthy() override {
        // Reports the state libpq last saw and sends nothing. A lost connection gets one attempt
        // to reconnect, which blocks the caller.
        if (PQstatus(conn_) == CONNECTION_OK) return true;
        PQreset(conn_);
        return PQstatus(conn_) == CONNECTION_OK;
    }

private:
    PGconn* conn_;
};

}  // namespace

std::unique_ptr<SqlConnection> connectPostgres(const std::string& conninfo, std::string& error) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it.
        error = "cannot connect to PostgreSQL: " + (conn ? message(conn) : std::string("out of memory"));
        PQfinish(conn);
        return nullptr;
    }
    return std::make_unique<PostgresConnection>(conn);
}

}  // namespace villa_server
