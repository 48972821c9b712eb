/*
 * Starts a StaticServer over a temporary tree in a background thread and checks its answers by
 * sending raw HTTP over loopback. The fixture writes a www folder, which is the web root, and a
 * secret.txt beside it, outside the root. Each request opens a new connection and the test
 * inspects the whole reply. The members are declared so that the temporary tree is destroyed after
 * the thread and the server.
 */
#include "web/static_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

// Sends one raw request to the server on loopback and returns the whole answer.
std::string ask(uint16_t port, const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connect gives an empty answer, so the checks fail on its content and the test does
  // not abort.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return {};
  }
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buf[4096];
  ssize_t n;
  while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return answer;
}

std::string get(uint16_t port, const std::string& target) {
  return ask(port, "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
}

class StaticServerTest : public ::testing::Test {
 protected:
  StaticServerTest() {
    // The body holds non-ASCII bytes so that the home-page check can confirm they come back
    // unchanged.
    dir.write("www/index.html", "<html>\xD6\xD0</html>");
    dir.write("www/news/index.html", "news");
    dir.write("www/css/style.css", "body{}");
    dir.write("secret.txt", "TOPSECRET");
    server = std::make_unique<web::StaticServer>(
        web::StaticServerOptions{.webRoot = dir.path() / "www", .port = 0, .charset = "gb2312"});
    thread = std::thread([this] { server->run(stop, [](const std::string&) {}); });
  }
  // Sets the flag that run was handed before joining, so that the thread can end.
  ~StaticServerTest() override {
    stop = true;
    thread.join();
  }
  test::TempDir dir;
  std::atomic<bool> stop{false};
  std::unique_ptr<web::StaticServer> server;
  std::thread thread;
};

TEST_F(StaticServerTest, ServesFilesWithTheirTypes) {
  std::string home = get(server->port(), "/");
  EXPECT_TRUE(home.starts_with("HTTP/1.1 200 OK\r\n")) << home;
  EXPECT_NE(home.find("Content-Type: text/html; charset=gb2312"), std::string::npos);
  EXPECT_TRUE(home.ends_with("<html>\xD6\xD0</html>"));
  // The query string must not change which file is found.
  EXPECT_NE(get(server->port(), "/css/style.css?v=1").find("text/css"), std::string::npos);
  EXPECT_TRUE(get(server->port(), "/news/").ends_with("news"));
  // HEAD must return the status and headers only, ending in the blank line with no body after it.
  std::string head = ask(server->port(), "HEAD / HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(head.starts_with("HTTP/1.1 200")) << head;
  EXPECT_TRUE(head.ends_with("\r\n\r\n"));
}

TEST_F(StaticServerTest, AnswersFoldersMissingFilesAndOtherMethods) {
  std::string folder = get(server->port(), "/news");
  EXPECT_TRUE(folder.starts_with("HTTP/1.1 301")) << folder;
  EXPECT_NE(folder.find("Location: /news/\r\n"), std::string::npos);
  EXPECT_TRUE(get(server->port(), "/missing.html").starts_with("HTTP/1.1 404"));
  EXPECT_TRUE(ask(server->port(), "POST / HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 405"));
  // %zz is not a valid percent escape.
  EXPECT_TRUE(get(server->port(), "/bad%zz").starts_with("HTTP/1.1 400"));
}

TEST_F(StaticServerTest, NeverServesAnythingOutsideTheWebRoot) {
  // Dot segments given plainly, nested, and percent-encoded (%2e for a dot, %5c for a backslash).
  for (const char* target : {"/../secret.txt", "/news/../../secret.txt", "/%2e%2e/secret.txt",
                             "/..%5csecret.txt"}) {
    std::string answer = get(server->port(), target);
    EXPECT_EQ(answer.find("TOPSECRET"), std::string::npos) << target;
    EXPECT_FALSE(answer.starts_with("HTTP/1.1 200")) << target;
  }
}

TEST_F(StaticServerTest, LinksOutOfTheWebRootAreNotFollowed) {
  // Two links lead out of the root, one to a file and one to the folder that holds it; the third
  // points at a file inside the root.
  std::filesystem::create_symlink(dir.path() / "secret.txt", dir.path() / "www" / "file-link");
  std::filesystem::create_directory_symlink(dir.path(), dir.path() / "www" / "folder-link");
  std::filesystem::create_symlink(dir.path() / "www" / "css" / "style.css",
                                  dir.path() / "www" / "inside-link.css");
  for (const char* target : {"/file-link", "/folder-link/secret.txt"}) {
    std::string answer = get(server->port(), target);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 403")) << target << "\n" << answer;
    EXPECT_EQ(answer.find("TOPSECRET"), std::string::npos) << target;
  }
  // A link that stays inside is served.
  EXPECT_TRUE(get(server->port(), "/inside-link.css").ends_with("body{}"));
}

}  // namespace
}  // namespace vaxor
