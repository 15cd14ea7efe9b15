// Pages list their objects once, as records list their fields: template <class V> void Bind(V& v) { v(buttonBack,
// "TopBar/buttonBack"); v.OnClick("buttonClose", ...); }. One visitor fills the fields from a built layout; the
// same pass over throwaway pages checks a layout, reporting every missing or mistyped path at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace eng {

class Runtime;
class UiBinder;

/// A page: a component that lists its objects with Bind(v). One with a static kLayout builds that file under
/// its object first and binds inside it.
template <class T>
concept UiPage = std::is_base_of_v<Component, T> && requires(T& t, UiBinder& v) { t.Bind(v); };

class UiBinder {
 public:
  enum class Mode { Bind, Check };
  /// Works below root, built from file (named in every fault); faults gets one line per fault. Bind fills the
  /// fields, adds the pages' components and listens to clicks; Check does the same walk over throwaway pages.
  UiBinder(Runtime& rt, const SceneObject& root, std::string file, std::vector<std::string>& faults, Mode mode)
      : rt_(&rt), root_(&root), file_(std::move(file)), faults_(&faults), mode_(mode) {}

  /// The object at path (T = SceneObject), its component T, or the page T made there.
  template <class T>
  void operator()(Ref<T>& field, std::string_view path) {
    if constexpr (UiPage<T>) field = Page<T>(path);
    else field = Resolve<T>(path);
  }
  /// A repeated node: path0, path1, ... (or path0/child, ...) for as long as path<i> exists; at least one must.
  template <class T>
  void operator()(std::vector<Ref<T>>& list, std::string_view path, std::string_view child = {}) {
    list.clear();
    for (int i = 0;; ++i) {
      const std::string name = std::string(path) + std::to_string(i);
      if (!UiLayout::Find(*root_, name)) break;
      list.emplace_back();
      (*this)(list.back(), child.empty() ? name : name + "/" + std::string(child));
    }
    if (list.empty()) Fault(std::string(path) + "0", "no such object");
  }
  /// Calls handler on every click of the button at path, for the page's life.
  void OnClick(std::string_view path, std::function<void()> handler) {
    Button* button = Resolve<Button>(path);
    if (button && mode_ == Mode::Bind) button->onClick.AddListener(std::move(handler), owner_);
  }
  /// The page T at path ("" is this root), bound with its own Bind; null when checking or when path is missing.
  template <UiPage T>
  T* Page(std::string_view path) {
    return Page<T>(path, [](UiBinder& v, T& page) { page.Bind(v); });
  }
  /// The same for a component that does not list its objects itself: bind lists them.
  template <class T, class BindFn>
  T* Page(std::string_view path, BindFn bind) {
    SceneObject* at = Resolve<SceneObject>(path);
    if (!at) return nullptr;
    SceneObject* content = at;
    std::string file = file_, prefix = prefix_ + std::string(path) + (path.empty() ? "" : "/");
    if constexpr (requires { T::kLayout; }) {
      content = &BuildLayout(T::kLayout, *at);
      file = T::kLayout;
      prefix.clear();
    }
    if (mode_ == Mode::Check) {
      T page;
      UiBinder inner(*this, *content, std::move(file), std::move(prefix), &page);
      bind(inner, page);
      return nullptr;
    }
    T* page = at->GetComponent<T>();
    if (!page) page = &at->AddComponent<T>();
    UiBinder inner(*this, *content, std::move(file), std::move(prefix), page);
    bind(inner, *page);
    return page;
  }
  /// Records a fault of this layout that no single lookup shows (a count, say).
  void Fault(const std::string& path, const std::string& problem) {
    faults_->push_back(file_ + ": " + prefix_ + path + ": " + problem);
  }

  bool binding() const { return mode_ == Mode::Bind; }

  /// Builds file and walks the pages that bind lists in it, in Check mode; returns the faults (empty: sound).
  /// A file that cannot be read at all throws as UiLayout::Build does.
  static std::vector<std::string> CheckLayout(Runtime& rt, const std::string& file,
                                              const std::function<void(UiBinder&)>& bind);
  /// Builds file under parent and binds the pages bind lists in it; returns the layout's root. Faults (none
  /// once the start-up check passed) are logged, one line each.
  static SceneObject& Build(Runtime& rt, const std::string& file, Transform* parent,
                            const std::function<void(UiBinder&)>& bind);

 private:
  UiBinder(const UiBinder& outer, const SceneObject& root, std::string file, std::string prefix, Component* owner)
      : rt_(outer.rt_), root_(&root), file_(std::move(file)), faults_(outer.faults_), mode_(outer.mode_),
        owner_(owner), prefix_(std::move(prefix)) {}

  template <class T>
  T* Resolve(std::string_view path) {
    SceneObject* o = path.empty() ? const_cast<SceneObject*>(root_) : UiLayout::Find(*root_, path);
    if (!o) {
      Fault(std::string(path), "no such object");
      return nullptr;
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
      return o;
    } else {
      T* found = o->template GetComponent<T>();
      if (!found) Fault(std::string(path), "not a " + KindName<T>());
      return found;
    }
  }
  template <class T>
  static std::string KindName() {
    if constexpr (std::is_same_v<T, Button>) return "button";
    else if constexpr (std::is_same_v<T, Slider>) return "slider";
    else if constexpr (std::is_same_v<T, Text>) return "text";
    else if constexpr (std::is_same_v<T, Image>) return "image";
    else return TypeName(typeid(T));
  }
  static std::string TypeName(const std::type_info& type);
  SceneObject& BuildLayout(const char* file, SceneObject& under);

  Runtime* rt_;
  const SceneObject* root_;
  std::string file_;
  std::vector<std::string>* faults_;
  Mode mode_;
  Component* owner_ = nullptr;
  std::string prefix_;
};

}  // namespace eng
