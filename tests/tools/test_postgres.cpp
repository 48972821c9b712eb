// Starts and stops the PostgreSQL server that a CTest run shares:
//   test_postgres start FOLDER   makes a cluster in FOLDER and leaves the server running
//   test_postgres stop FOLDER    stops it and removes FOLDER

#include <iostream>
#include <stdexcept>
#include <string>

#include "tests/support/postgres_server.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "start" && std::string(argv[1]) != "stop")) {
    std::cerr << "usage: test_postgres start|stop FOLDER\n";
    return 2;
  }
  try {
    if (std::string(argv[1]) == "start") {
      vaxor::test::PostgresServer::start(argv[2], true);
      std::cout << "PostgreSQL test server running in " << argv[2] << '\n';
    } else {
      vaxor::test::PostgresServer::stop(argv[2]);
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
