/*
 * Loads the settings by laying the members found in a JSON file over the defaults of
 * ServerSettings, then checking those that have a range. loadSettings parses the file, or starts
 * from a short set of defaults, and passes either through fromJson. When that leaves no password
 * hash, it makes a password, puts the hash into the same JSON object and writes it back through
 * writePrivately. The environment's PostgreSQL string is applied last, so it wins over the file
 * and is not written to it.
 */
#include "villa-server/server_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "villa-server/credentials.h"

namespace villa_server {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kFileName = "villa-server.json";

// Written whole or not at all, and readable by its owner only: it holds the password's hash
// and may hold the database's password.
bool writePrivately(const fs::path& path, const std::string& text, std::string& error) {
    // Beside the target, so that rename() stays within one file system, where it replaces the old
    // file in one step.
    const fs::path temporary = path.string() + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + temporary.string();
        return false;
    }
    // A short write counts as a failure, and fsync comes before the rename so that the final name
    // does not come to stand for data still unwritten.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path.string();
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

template <typename T>
bool member(const json& j, const char* name, T& out, std::string& error) {
    // An absent member is no error: `out` keeps the value it came with.
    if (!j.contains(name)) return true;
    try {
        out = j.at(name).get<T>();
        return true;
    } catch (const json::exception&) {
        error = std::string(kFileName) + ": \"" + name + "\" has the wrong type";
        return false;
    }
}

bool fromJson(const json& j, ServerSettings& s, std::string& error) {
    if (!j.is_object()) {
        error = std::string(kFileName) + " must hold a JSON object";
        return false;
    }
    // The chain stops at the first member of the wrong type, so `error` names that one; members
    // read before it are already in `s`.
    bool ok = member(j, "host", s.host, error) && member(j, "port", s.port, error) &&
              member(j, "appName", s.appName, error) && member(j, "database", s.database, error) &&
              member(j, "postgres", s.postgres, error) && member(j, "tlsCert", s.tlsCert, error) &&
              member(j, "tlsKey", s.tlsKey, error) && member(j, "workers", s.workers, error) &&
              member(j, "databaseConnections", s.databaseConnections, error) &&
              member(j, "adminPasswordHash", s.adminPasswordHash, error) &&
              member(j, "allowedOrigins", s.allowedOrigins, error);
    if (ok && j.contains("limits")) {
        const json& l = j["limits"];
        Limits& m = s.limits;
        ok = member(l, "body", m.body, error) && member(l, "requestLine", m.requestLine, error) &&
             member(l, "headerBytes", m.headerBytes, error) && member(l, "headerCount", m.headerCount, error) &&
             member(l, "requestSeconds", m.requestSeconds, error) &&
             member(l, "keepAliveSeconds", m.keepAliveSeconds, error) &&
             member(l, "requestsPerConnection", m.requestsPerConnection, error) &&
             member(l, "connections", m.connections, error);
    }
    // Port 0 and port 65535 both pass; the three counts need at least 1.
    if (ok &&
        (s.port < 0 || s.port > 65535 || s.workers < 1 || s.databaseConnections < 1 || s.limits.connections < 1)) {
        error = std::string(kFileName) + ": port, workers, databaseConnections or limits.connections out of range";
        ok = false;
    }
    return ok;
}

}  // namespace

std::string inDataDir(const std::string& dataDir, const std::string& path) {
    // An empty path stays empty, so an unset one does not turn into the folder itself. With the
    // folder "data", "cert.pem" gives "data/cert.pem", while "/etc/cert.pem" stays as it is.
    if (path.empty() || fs::path(path).is_absolute()) return path;
    return (fs::path(dataDir) / path).string();
}

bool loadSettings(const std::string& dataDir, ServerSettings& out, std::string& newPassword, std::string& error) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        error = "cannot make the data folder " + dataDir + ": " + ec.message();
        return false;
    }
    const fs::path file = fs::path(dataDir) / kFileName;
    json j = json::object();
    if (fs::exists(file)) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        try {
            j = json::parse(text.str());
        } catch (const json::exception& e) {
            error = file.string() + " is not valid JSON: " + e.what();
            return false;
        }
    } else {
        ServerSettings defaults;
        j = {{"host", defaults.host},
             {"port", defaults.port},
             {"appName", defaults.appName},
             {"database", defaults.database},
             {"workers", defaults.workers}};
    }
    if (!fromJson(j, out, error)) return false;
    newPassword.clear();
    // Also reached by an existing file without a hash. Dumping `j` rather than `out` keeps members
    // this code does not read.
    if (out.adminPasswordHash.empty()) {
        newPassword = generatePassword();
        out.adminPasswordHash = hashPassword(newPassword);
        j["adminPasswordHash"] = out.adminPasswordHash;
        if (!writePrivately(file, j.dump(2) + "\n", error)) {
            // The hash was not kept, so this password would not work at the next start.
            newPassword.clear();
            return false;
        }
    }
    if (const char* pg = std::getenv("VILLA_SERVER_POSTGRES"); pg && *pg) out.postgres = pg;
    return true;
}

}  // namespace villa_server
