#pragma once
// Server services of the page: object creation, web path mapping and URL encoding.

#include <filesystem>
#include <string>
#include <string_view>

#include "host/dispatch.h"
#include "host/page/context.h"
#include "host/page/factory.h"
#include "host/real_path.h"

namespace vaxor {

// The number of a path that MapPath refuses.
inline constexpr int32_t kMapPathError = err::HostFailure;

class Server : public Dispatch {
 public:
  // `webRoot` is the folder that "/" maps to. The context is the page's own; the server hands it
  // to the objects it creates.
  Server(std::filesystem::path webRoot, const ObjectFactory& factory, ScriptingContext& context);

  // Maps a web path to a disk path below the web root. "/" and "" map to the root itself;
  // backslashes count as slashes; a relative path counts from the root. A path that leaves the
  // root ("..", an absolute disk path, a drive letter) is ScriptError kMapPathError naming it.
  std::filesystem::path MapPath(std::u16string_view webPath) const;
  // MapPath, and the real path (symbolic links resolved) must stay inside the web root too, as
  // far as `use` follows it; otherwise ScriptError kMapPathError naming the path.
  std::filesystem::path mapInside(std::u16string_view webPath, LinkUse use) const;
  std::u16string URLEncode(std::u16string_view text) const;
  // A new object, started with the page context when it takes one.
  ObjectPtr CreateObject(std::u16string_view progId);
  const std::filesystem::path& webRoot() const { return webRoot_; }
  const ObjectFactory& factory() const { return factory_; }

  std::u16string_view progId() const override { return u"Server"; }
  const MemberDirectory& members() const override;

 private:
  std::filesystem::path webRoot_;
  const ObjectFactory& factory_;
  ScriptingContext& context_;
};

}  // namespace vaxor
