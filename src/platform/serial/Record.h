// Plain records and the walk over their fields that the JSON and XML text forms share.
// A record lists its public fields once: template <class V> void Fields(V& v) { v("name", name); ... }
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace eng {

/// Receives the values of a record walk, in field order; one implementation per text form.
class FieldWriter {
 public:
  virtual ~FieldWriter() = default;
  /// Names the value that follows (inside a record).
  virtual void Key(std::string_view name) = 0;
  virtual void BeginRecord() = 0;
  virtual void EndRecord() = 0;
  virtual void BeginList(std::size_t size) = 0;
  virtual void EndList() = 0;
  virtual void Bool(bool value) = 0;
  virtual void Int(int value) = 0;
  virtual void Float(float value) = 0;
  virtual void Double(double value) = 0;
  virtual void String(std::string_view value) = 0;
};

/// Serves the values of a record walk; a value of the wrong kind throws ParseError with its path and position.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  /// Steps into the named member of the current record; false (nothing entered) when it is absent or null.
  virtual bool EnterMember(std::string_view name) = 0;
  /// Steps into element `index` of the current list; false (nothing entered) when the element is null.
  virtual bool EnterElement(std::size_t index) = 0;
  /// Steps back out of the member or element last entered.
  virtual void Leave() = 0;
  /// Checks that the current value is a record.
  virtual void ExpectRecord() = 0;
  /// Checks that the current value is a list and returns its length.
  virtual std::size_t ExpectList() = 0;
  virtual bool ReadBool() = 0;
  virtual int ReadInt() = 0;
  virtual double ReadDouble() = 0;
  virtual std::string ReadString() = 0;
};

namespace serial {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool kUnsupported = false;

struct FieldProbe {
  template <class U>
  void operator()(std::string_view, U&) {}
};

/// A type that lists its fields with a Fields member template.
template <class T>
concept Record = std::is_class_v<T> && requires(T& t, FieldProbe& probe) { t.Fields(probe); };

/// The unqualified name of a type ("Team" for ns::Team), used as the XML root element.
std::string TypeName(const std::type_info& type);

template <class T>
void Write(FieldWriter& w, T& value);
template <class T>
void Read(FieldReader& r, T& value);

struct WriteFields {
  FieldWriter& w;
  template <class U>
  void operator()(std::string_view name, U& value) {
    w.Key(name);
    Write(w, value);
  }
};

struct ReadFields {
  FieldReader& r;
  template <class U>
  void operator()(std::string_view name, U& value) {
    if (!r.EnterMember(name)) return;
    Read(r, value);
    r.Leave();
  }
};

// Records list their fields through a non-const member, so writing walks a copy of the value:
// writes are rare (files, requests) and this keeps Fields a single declaration.
template <class T>
void Write(FieldWriter& w, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    w.Bool(value);
  } else if constexpr (std::is_same_v<T, int>) {
    w.Int(value);
  } else if constexpr (std::is_enum_v<T>) {
    w.Int(static_cast<int>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    w.Float(value);
  } else if constexpr (std::is_same_v<T, double>) {
    w.Double(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.String(value);
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    w.BeginRecord();
    w.Key("x");
    w.Float(value.x);
    w.Key("y");
    w.Float(value.y);
    w.Key("z");
    w.Float(value.z);
    w.EndRecord();
  } else if constexpr (IsVector<T>::value) {
    w.BeginList(value.size());
    for (auto&& item : value) {
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        bool flag = item;
        Write(w, flag);
      } else {
        Write(w, item);
      }
    }
    w.EndList();
  } else if constexpr (Record<T>) {
    w.BeginRecord();
    WriteFields fields{w};
    value.Fields(fields);
    w.EndRecord();
  } else {
    static_assert(kUnsupported<T>, "fields are bool, int, enums, float, double, std::string, glm::vec3, "
                                   "records with Fields() or std::vector of those");
  }
}

template <class T>
void Read(FieldReader& r, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    value = r.ReadBool();
  } else if constexpr (std::is_same_v<T, int>) {
    value = r.ReadInt();
  } else if constexpr (std::is_enum_v<T>) {
    value = static_cast<T>(r.ReadInt());
  } else if constexpr (std::is_same_v<T, float>) {
    value = static_cast<float>(r.ReadDouble());
  } else if constexpr (std::is_same_v<T, double>) {
    value = r.ReadDouble();
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = r.ReadString();
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    r.ExpectRecord();
    ReadFields fields{r};
    fields("x", value.x);
    fields("y", value.y);
    fields("z", value.z);
  } else if constexpr (IsVector<T>::value) {
    const std::size_t size = r.ExpectList();
    T items;
    items.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
      typename T::value_type item{};
      if (r.EnterElement(i)) {
        Read(r, item);
        r.Leave();
      }
      items.push_back(std::move(item));
    }
    value = std::move(items);
  } else if constexpr (Record<T>) {
    r.ExpectRecord();
    ReadFields fields{r};
    value.Fields(fields);
  } else {
    static_assert(kUnsupported<T>, "fields are bool, int, enums, float, double, std::string, glm::vec3, "
                                   "records with Fields() or std::vector of those");
  }
}

using WriteWalk = void (*)(FieldWriter& writer, void* value);
using ReadWalk = void (*)(FieldReader& reader, void* value);

template <class T>
void WalkWrite(FieldWriter& writer, void* value) {
  Write(writer, *static_cast<T*>(value));
}

template <class T>
void WalkRead(FieldReader& reader, void* value) {
  Read(reader, *static_cast<T*>(value));
}

}  // namespace serial
}  // namespace eng
