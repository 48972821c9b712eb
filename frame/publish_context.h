#pragma once
// What a publishing run of the command line lends the pages it builds on one thread: the owner of
// the files being written (an article, a class, the home page ...), a look at every file before
// it is written, the rows of the article lists each page shows, and caches that stay valid for
// the whole run. A run that publishes only what changed learns from these what each page was
// built from. Pages built without a run (vaxor serve, vaxor call) see no context and publish as
// they always did.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace vaxor::frame {

// The rows of an article list that one page shows: the statement that gives the keys of the
// whole list in order, the position of the first row read, the keys of the rows read from there,
// and the length of the whole list when the page depends on it (it shows page bars, or it read
// the list to its end).
struct ListWindow {
  std::u16string keyQuery;
  int64_t offset = 0;
  std::vector<int64_t> keys;
  std::optional<int64_t> total;
  // The numbered page of a list with pages that shows these rows (1 is the owner's first page);
  // 0 when every page of the owner shows them.
  int64_t pageNumber = 0;
};

class PublishContext {
 public:
  virtual ~PublishContext() = default;

  // The context lent to this thread, or nullptr.
  static PublishContext* current();

  // Lends a context to the pages built on this thread while the object lives.
  class Lend {
   public:
    explicit Lend(PublishContext& context);
    ~Lend();
    Lend(const Lend&) = delete;
    Lend& operator=(const Lend&) = delete;

   private:
    PublishContext* previous_;
  };

  // The files written while the object lives belong to the owner `kind` + `id` ("article" 12,
  // "class" 3); nothing happens without a context.
  class Owner {
   public:
    Owner(std::u16string_view kind, int64_t id);
    ~Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

   private:
    PublishContext* context_;
  };

  // Asked by the page writer before it writes `pieces` to `disk` (web path `webPath`): false when
  // the file already holds these bytes, the publication stamp aside, so that it stays untouched.
  virtual bool shouldWrite(std::u16string_view webPath, const std::filesystem::path& disk,
                           std::span<const std::string_view> pieces) = 0;
  // An article list of the page being built.
  virtual void showsList(ListWindow window) = 0;
  // The page being built counts articles in a way no list window describes (class blocks).
  virtual void readsEveryArticle() = 0;

  // A cache of type T (default-constructed on first use) that lives as long as the context: what
  // the pages read once for the whole run. Used by one thread at a time.
  template <class T>
  T& shared() {
    std::shared_ptr<void>& slot = shared_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 protected:
  virtual void beginOwner(std::u16string_view kind, int64_t id) = 0;
  virtual void endOwner() = 0;

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> shared_;
};

}  // namespace vaxor::frame
