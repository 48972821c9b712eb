/*
 * Gives each jar file its own process-wide lock, and replaces a jar by writing a temporary file
 * beside it and renaming that over the old one, so a reader finds the old jar or the new one and
 * never a partial one.
 */
#include "host/http/cookie_jar.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>

namespace vaxor::http {

std::mutex& jarMutex(const std::filesystem::path& jar) {
  static std::mutex guard;
  static std::map<std::string, std::mutex> locks;
  std::lock_guard lock(guard);
  // Paths are keyed after lexical normalisation, so "a/./b.txt" and "a/b.txt" share one mutex;
  // entries are never removed, and std::map keeps element addresses stable, so the returned
  // reference stays valid.
  return locks[jar.lexically_normal().string()];
}

bool saveCookieJar(const std::filesystem::path& jar, std::string_view lines) {
  std::error_code ignored;
  std::filesystem::create_directories(jar.parent_path(), ignored);
  // The process id keeps two processes that save the same jar from writing into one temporary
  // file.
  const std::string temporary = jar.string() + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::string text = "# Netscape HTTP Cookie File\n";
  text.append(lines);
  bool written = true;
  // write may take only part of the text, so the loop resumes where it stopped; a zero or failed
  // write ends it and the save fails.
  for (std::size_t done = 0; done < text.size() && written;) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), jar.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace vaxor::http
