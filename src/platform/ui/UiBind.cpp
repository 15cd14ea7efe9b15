/*
 * Builds a layout file and runs the caller's bind function over the new tree, gathering every
 * fault in a local list. A check then destroys the tree and returns the list; a real build logs
 * the list and keeps the tree.
 */
#include "platform/ui/UiBind.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace eng {

std::string UiBinder::TypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence the std::free deleter; on failure the raw
  // type name is used.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? name.get() : type.name();
}

SceneObject& UiBinder::BuildLayout(const char* file, SceneObject& under) {
  return UiLayout::Build(*rt_, file, &under.transform());
}

std::vector<std::string> UiBinder::CheckLayout(Runtime& rt, const std::string& file,
                                               const std::function<void(UiBinder&)>& bind) {
  std::vector<std::string> faults;
  SceneObject& root = UiLayout::Build(rt, file, nullptr);
  UiBinder v(rt, root, file, faults, Mode::Check);
  bind(v);
  // Only after bind has returned, since the binder looks up its paths below this root.
  rt.Destroy(root);
  return faults;
}

SceneObject& UiBinder::Build(Runtime& rt, const std::string& file, Transform* parent,
                             const std::function<void(UiBinder&)>& bind) {
  std::vector<std::string> faults;
  SceneObject& root = UiLayout::Build(rt, file, parent);
  UiBinder v(rt, root, file, faults, Mode::Bind);
  bind(v);
  // Faults do not stop the build: the root is still returned, with the fields whose lookup failed
  // left null.
  for (const std::string& fault : faults) LogError(fault);
  return root;
}

}  // namespace eng
