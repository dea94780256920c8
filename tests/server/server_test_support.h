// What the server's tests share: a scratch PostgreSQL for the whole run, fresh stores of
// either back end, and a raw connection for what a well-behaved client would never send.
#pragma once
#include <memory>
#include <string>

#include "villa-server/report_store.h"

namespace server_testing {

enum class BackEnd { Sqlite, Postgres };
const char* backEndName(BackEnd b);

// The PostgreSQL of this test run, started on first use and stopped when the tests end.
// Empty and `why` set when it cannot start.
std::string scratchPostgres(std::string& why);

// A new, empty database: a fresh SQLite file in a scratch folder, or a fresh PostgreSQL
// database on the scratch server. `where` is the file's path or the connection string.
struct FreshStore {
    explicit FreshStore(BackEnd backEnd);
    ~FreshStore();
    std::unique_ptr<villa_server::ReportStore> open(std::string& error) const;
    BackEnd backEnd;
    std::string folder;  // a scratch folder, removed at the end
    std::string where;
    std::string why;  // set when the store cannot be made
};

// Connects to 127.0.0.1:port, sends `bytes`, and reads until the server closes the
// connection or `seconds` pass. What came back.
std::string rawExchange(int port, const std::string& bytes, double seconds);
// A connected socket to 127.0.0.1:port, or -1.
int connectTo(int port);

}  // namespace server_testing
