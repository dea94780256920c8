// villa-load: the server's load benchmark. Sends install reports from N kept-alive
// connections for a while, optionally beside slow clients, and prints the answers a second
// and the latency percentiles.
//   villa-load --port P [--connections 50] [--seconds 10] [--slow 0] [--slow-interval 3]
#include <iostream>
#include <string>

#include "villa-server/load_client.h"

// Reads the options as name and value pairs, runs the load beside the slow clients and prints the
// figures. The exit status is 2 for wrong usage, 0 when at least one request was answered, even if
// others failed, and 1 when none was.
int main(int argc, char** argv) {
    int port = 0, connections = 50, slow = 0;
    double seconds = 10, slowInterval = 3;
    // The path matches the server's default appName; a server set to another name needs --target.
    // With installsend=1 each stored report counts as a first launch.
    std::string target =
        "/app/ensarvenna/init_android.php?installsend=1&os=android&version=1.0.1&bundle=bench&lang=English";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--port") port = std::stoi(v);
        else if (a == "--connections") connections = std::stoi(v);
        else if (a == "--seconds") seconds = std::stod(v);
        else if (a == "--slow") slow = std::stoi(v);
        else if (a == "--slow-interval") slowInterval = std::stod(v);
        else if (a == "--target") target = v;
        else {
            std::cerr << "villa-load: unknown option " << a << "\n";
            return 2;
        }
    }
    // The port has no default, so 0 means it was not given.
    if (port <= 0) {
        std::cerr << "usage: villa-load --port P [--connections N] [--seconds S] [--slow N] [--slow-interval S]\n";
        return 2;
    }
    // Made before the load starts, so that the slow clients are there while it is measured.
    villa_server::SlowClients slowClients(port, slow, slowInterval);
    villa_server::LoadResult r = villa_server::runLoad(port, target, connections, seconds);
    // Taken before stop(), while this side has not yet ended the slow connections: 20 connected
    // and 5 closed by the server give 15.
    const int slowOpen = slowClients.connected() - slowClients.closedByServer();
    slowClients.stop();
    std::printf("connections %d, slow clients %d (%d still open at the end)\n", connections, slow, slowOpen);
    std::printf("answered %lld in %.1f s: %.0f a second; failed %lld\n", static_cast<long long>(r.answered), r.seconds,
                static_cast<double>(r.answered) / r.seconds, static_cast<long long>(r.failed));
    std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", r.percentile(0.5), r.percentile(0.9),
                r.percentile(0.99), r.percentile(1.0));
    return r.answered > 0 ? 0 : 1;
}
