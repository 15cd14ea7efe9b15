// Records to and from JSON or XML, as texts in memory or as files: <data>/JSON/<name>.json and
// <data>/XML/<name>.xml under AppPaths' data directory. Parse errors (eng::ParseError) reach the caller.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/serial/Json.h"
#include "platform/serial/Xml.h"

class JsonXmlHelper {
 public:
  /// Replaces obj with the JSON of fileText; unless isArray, every "[" and "]" anywhere in the text is removed
  /// first, so an answer holding a one-element array reads as that one record.
  template <class T>
  static void LoadFromString(T& obj, std::string_view fileText, bool isArray);
  /// Replaces obj with the JSON of fileText, unless the text is empty (then obj is left as it was).
  template <class T>
  static void LoadJsonValue(T& obj, std::string_view fileText);
  /// The JSON text of obj.
  template <class T>
  static std::string LoadFromObjToString(const T& obj);
  /// Writes the JSON of obj to the JSON file, creating or replacing it.
  template <class T>
  static void SetToJson(const T& obj, std::string_view fileName);
  /// Replaces obj with the JSON file's record when the file exists; otherwise leaves obj as it was.
  template <class T>
  static void LoadFromJson(T& obj, std::string_view fileName);
  /// Writes the XML of obj (root element named after T) to the XML file, creating or replacing it.
  template <class T>
  static void SetToXml(const T& obj, std::string_view fileName);
  /// Replaces obj with the XML file's record when the file exists; otherwise logs "File Not Exist".
  template <class T>
  static void LoadFromXml(T& obj, std::string_view fileName);

  /// <data>/JSON/<fileName>.json
  static std::string JsonPath(std::string_view fileName);
  /// <data>/XML/<fileName>.xml
  static std::string XmlPath(std::string_view fileName);

 private:
  static std::string WithoutBrackets(std::string_view text);
  /// The whole file, or false when it does not exist; throws eng::AssetError (a std::runtime_error) naming
  /// the file when it cannot be read or is larger than any record file (eng::Assets::kMaxFileBytes).
  static bool ReadFile(const std::string& path, std::string& text);
  /// Replaces the file whole (through a temporary beside it, so a crash leaves the old or the new one);
  /// throws std::runtime_error when it cannot be written.
  static void WriteFile(const std::string& path, const std::string& text);
};

template <class T>
void JsonXmlHelper::LoadFromString(T& obj, std::string_view fileText, bool isArray) {
  if (isArray) {
    eng::FromJson(fileText, obj);
  } else {
    eng::FromJson(WithoutBrackets(fileText), obj);
  }
}

template <class T>
void JsonXmlHelper::LoadJsonValue(T& obj, std::string_view fileText) {
  if (fileText.empty()) return;
  eng::FromJson(fileText, obj);
}

template <class T>
std::string JsonXmlHelper::LoadFromObjToString(const T& obj) {
  return eng::ToJson(obj);
}

template <class T>
void JsonXmlHelper::SetToJson(const T& obj, std::string_view fileName) {
  WriteFile(JsonPath(fileName), eng::ToJson(obj));
}

template <class T>
void JsonXmlHelper::LoadFromJson(T& obj, std::string_view fileName) {
  std::string text;
  if (ReadFile(JsonPath(fileName), text)) eng::FromJson(text, obj);
}

template <class T>
void JsonXmlHelper::SetToXml(const T& obj, std::string_view fileName) {
  WriteFile(XmlPath(fileName), eng::ToXml(obj));
}

template <class T>
void JsonXmlHelper::LoadFromXml(T& obj, std::string_view fileName) {
  std::string text;
  if (!ReadFile(XmlPath(fileName), text)) {
    eng::LogError("File Not Exist");
    return;
  }
  eng::FromXml(text, obj);
}
