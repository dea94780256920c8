// The server's own settings, in "villa-server.json" in its data folder: where it listens,
// which store it uses, HTTPS, the limits, and the admin password's hash. A first start writes
// the file with a new password, whose hash alone is kept; the password itself is handed back
// once, to be shown to whoever started the server.
//
//   {"host": "127.0.0.1", "port": 8080, "appName": "ensarvenna",
//    "database": "villa-server.db", "postgres": "host=... dbname=...",
//    "tlsCert": "cert.pem", "tlsKey": "key.pem", "workers": 4, "databaseConnections": 4,
//    "adminPasswordHash": "pbkdf2-sha256$...", "allowedOrigins": ["https://play.example.org"],
//    "limits": {"body": 65536, "requestLine": 8192, "headerBytes": 16384, "headerCount": 64,
//               "requestSeconds": 10, "keepAliveSeconds": 5, "requestsPerConnection": 1000,
//               "connections": 1024}}
//
// Relative paths are taken from the data folder. "postgres" (or the environment's
// VILLA_SERVER_POSTGRES) chooses PostgreSQL over the SQLite file.
#pragma once
#include <string>
#include <vector>

#include "villa-server/http_message.h"

namespace villa_server {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string appName = "ensarvenna";
    std::string database = "villa-server.db";
    std::string postgres;
    std::string tlsCert, tlsKey;
    int workers = 4;
    int databaseConnections = 4;
    std::string adminPasswordHash;
    // Pages in browsers that may read the public answers; none: this machine's own pages.
    std::vector<std::string> allowedOrigins;
    Limits limits;
};

// Reads DIR/villa-server.json, creating it (and DIR) when absent, and gives the admin a
// password when the file has no hash. `newPassword` is then set, and only then.
bool loadSettings(const std::string& dataDir, ServerSettings& out, std::string& newPassword, std::string& error);
// `path` taken from the data folder when it is relative.
std::string inDataDir(const std::string& dataDir, const std::string& path);

}  // namespace villa_server
