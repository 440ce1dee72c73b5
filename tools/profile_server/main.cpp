// blockpuzzle-profile-server: the profile and leaderboard server players run to play online.
//
//   blockpuzzle-profile-server [--host 127.0.0.1] [--port 8470] [--demo-players N]
//       [--database sqlite:FILE | FILE | postgresql://...] [--ranks redis://HOST:PORT]
//
// Serves until SIGINT or SIGTERM. See docs/profile_server.md.

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <pthread.h>

#include "profile_server/profile_server.h"

namespace {

// $XDG_DATA_HOME/blockpuzzle-profile-server/players.sqlite (or under ~/.local/share).
std::filesystem::path DefaultDatabase() {
  // An environment variable that is set but empty counts as unset, so the path never starts from
  // an empty base. Without either variable the file goes below the current directory.
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".local" / "share";
  else
    base = std::filesystem::current_path();
  return base / "blockpuzzle-profile-server" / "players.sqlite";
}

}  // namespace

int main(int argc, char** argv) {
  profile_server::Options options;
  // Set before the options are declared, because capture_default_str copies the value of that
  // moment into the help text.
  options.port = 8470;
  std::string database;

  CLI::App cli{"Profile and leaderboard server for the block puzzle game"};
  cli.add_option("--host", options.host, "address to listen on")->capture_default_str();
  cli.add_option("--port", options.port, "port to listen on (0: any free port)")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  // The variable stays empty unless the option is given, which is how the code after parsing knows
  // to use the default path; the default is therefore spelled out in the help text by hand.
  cli.add_option("--database", database,
                 "sqlite:FILE (or a bare FILE) for the embedded engine (default " + DefaultDatabase().string() +
                     "), or postgresql://USER@HOST:PORT/DB");
  cli.add_option("--ranks", options.ranks, "redis://HOST:PORT[/DB] keeping the ranks (with a PostgreSQL database)");
  cli.add_option("--demo-players", options.demoPlayers, "make sure this many generated demo players exist")
      ->check(CLI::Range(0, 1'000'000));
  cli.add_option("--workers", options.limits.workers, "requests served at once")
      ->capture_default_str()
      ->check(CLI::Range(1, 1024));
  cli.add_option("--connections-per-address", options.limits.perAddress, "open connections from one address")
      ->capture_default_str()
      ->check(CLI::Range(1, 100'000));
  cli.add_option("--requests-per-second", options.limits.requestsPerSecond,
                 "requests per second from one address (0: no limit)")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 1e9));
  // Returns from main on a bad argument and also for --help, so nothing below has touched the disk
  // by then.
  CLI11_PARSE(cli, argc, argv);

  // Directories are created just for the default location; a database named on the command line is
  // passed on as it was typed.
  if (database.empty()) {
    std::filesystem::path path = DefaultDatabase();
    std::error_code ec;
    // The overload with an error code reports failure without throwing, which matters here because
    // the try block starts further down. A directory that already exists is no error.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
      std::cerr << "cannot create " << path.parent_path() << ": " << ec.message() << "\n";
      return 1;
    }
    database = path.string();
  }
  options.database = database;
  // The address may carry a password; only the engine's name goes to the output.
  const std::string shownDatabase =
      database.find("://") == std::string::npos ? "database " + database
                                               : database.substr(0, database.find("://")) + " database";
  options.log = [](const std::string& line) { std::cerr << line << std::endl; };

  // The serving threads inherit this mask, so the signals reach only sigwait below.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Has to come before the Server is made, since a thread takes its signal mask from the thread
  // that creates it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    profile_server::Server server(options);
    std::string error;
    if (!server.start(&error)) {
      std::cerr << error << "\n";
      return 1;
    }
    std::cout << "serving on " << server.url() << " (" << shownDatabase << ")" << std::endl;
    int received = 0;
    // Blocks the main thread until one of the two signals is pending. One that arrived while the
    // server was starting has stayed pending, so it is picked up here at once and still leads to
    // an orderly stop.
    sigwait(&signals, &received);
    std::cout << "stopping (" << (received == SIGINT ? "SIGINT" : "SIGTERM") << ")" << std::endl;
    server.stop();
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
