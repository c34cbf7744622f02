#pragma once
// What a step that can fail gives: its value, or why it failed. C++20 has
// no std::expected; this is the little of it that the program needs.

#include <utility>
#include <variant>

namespace morvane {

// The value of a step that gives nothing but can fail.
struct Done {};

template <class Value, class Error>
class [[nodiscard]] Result {
 public:
  Result(Value value) : held_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : held_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return held_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; asked of a failed result, these throw std::bad_variant_access.
  const Value& operator*() const& { return std::get<0>(held_); }
  Value& operator*() & { return std::get<0>(held_); }
  Value&& operator*() && { return std::get<0>(std::move(held_)); }
  const Value* operator->() const { return &std::get<0>(held_); }
  Value* operator->() { return &std::get<0>(held_); }
  Value valueOr(Value otherwise) && {
    return ok() ? std::get<0>(std::move(held_)) : std::move(otherwise);
  }

  // Why it failed; asked of a result that did not, this throws.
  const Error& error() const { return std::get<1>(held_); }

 private:
  std::variant<Value, Error> held_;
};

// A step that gives nothing but can fail.
template <class Error>
using Status = Result<Done, Error>;

}  // namespace morvane
