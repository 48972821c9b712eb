#pragma once
// The untyped value that every public method takes and returns, with the kinds of the legacy
// scripting runtime. Empty, Null and "" are three different values everywhere.

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vaxor {

class Dispatch;
using ObjectPtr = std::shared_ptr<Dispatch>;

// Database null, and the value of expressions that involve it.
struct Null {
  friend bool operator==(Null, Null) = default;
};

// Days since 1899-12-30 in local time; the fraction is the time of day. Negative serials count
// whole days backwards and the fraction forwards, as the legacy runtime kept them.
struct Date {
  double serial = 0;
  friend bool operator==(Date, Date) = default;
};

enum class VarType : uint8_t { Empty, Null, Boolean, Integer, Double, Date, String, Object, Array };

class Variant;

// An array of values with zero-based bounds in every dimension. Two-dimensional arrays (record set
// rows) are stored with the first index varying fastest: item (i, j) is items[i + j * dims[0]].
struct Array {
  std::vector<std::size_t> dims;
  std::vector<Variant> items;

  static Array vector(std::vector<Variant> values);
  Variant& at(std::size_t i);
  const Variant& at(std::size_t i) const;
  Variant& at(std::size_t i, std::size_t j);
  const Variant& at(std::size_t i, std::size_t j) const;
  bool operator==(const Array&) const;
};

class Variant {
 public:
  Variant() = default;
  Variant(Null) : v_(Null{}) {}
  template <class B>
    requires std::same_as<B, bool>
  Variant(B b) : v_(b) {}
  Variant(int32_t i) : v_(i) {}
  Variant(double d) : v_(d) {}
  Variant(Date d) : v_(d) {}
  Variant(std::u16string s) : v_(std::move(s)) {}
  Variant(std::u16string_view s) : v_(std::u16string(s)) {}
  Variant(const char16_t* s) : v_(std::u16string(s)) {}
  Variant(ObjectPtr o) : v_(std::move(o)) {}
  Variant(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
  // Narrow text has no place here: page text is wide.
  Variant(const char*) = delete;
  Variant(std::string) = delete;

  // A whole number: Integer when it fits 32 bits, Double otherwise.
  static Variant number(int64_t n);

  Variant(const Variant& other);
  Variant(Variant&&) noexcept = default;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&&) noexcept = default;
  ~Variant() = default;

  VarType type() const { return static_cast<VarType>(v_.index()); }
  bool isEmpty() const { return type() == VarType::Empty; }
  bool isNull() const { return type() == VarType::Null; }
  bool isString() const { return type() == VarType::String; }
  bool isObject() const { return type() == VarType::Object; }
  bool isArray() const { return type() == VarType::Array; }
  bool isNumeric() const;  // Boolean, Integer or Double (not Date, not text)

  // Direct access; the caller has checked the kind.
  bool boolean() const { return std::get<bool>(v_); }
  int32_t integer() const { return std::get<int32_t>(v_); }
  double dbl() const { return std::get<double>(v_); }
  Date date() const { return std::get<Date>(v_); }
  const std::u16string& str() const { return std::get<std::u16string>(v_); }
  std::u16string& str() { return std::get<std::u16string>(v_); }
  const ObjectPtr& object() const { return std::get<ObjectPtr>(v_); }
  const Array& array() const { return *std::get<std::shared_ptr<Array>>(v_); }
  Array& array() { return *std::get<std::shared_ptr<Array>>(v_); }

  // The object held, or nullptr. For objects of a known C++ type: asObject<Recordset>().
  template <class T>
  std::shared_ptr<T> asObject() const {
    if (!isObject()) return nullptr;
    return std::dynamic_pointer_cast<T>(object());
  }

  // Identity of kind and value, for tests and caches; not the runtime's "=" (see compare.h).
  bool sameAs(const Variant& other) const;

 private:
  std::variant<std::monostate, Null, bool, int32_t, double, Date, std::u16string, ObjectPtr,
               std::shared_ptr<Array>>
      v_;
};

// The name of a value's kind as the runtime's TypeName gives it ("Empty", "Null", "Boolean",
// "Long", "Double", "Date", "String", "Object", "Variant()").
std::u16string typeName(const Variant& v);

}  // namespace vaxor
