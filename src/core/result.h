#pragma once
// A value or an error message: the failure form of every native operation.
#include <string>
#include <utility>
#include <variant>

namespace quvo::core {

// What kind of failure an error is, for the code that branches on it; the message is for
// people and never read back.
enum class ErrorKind {
  Other,
  Cancelled,      // the caller cancelled the work ("RequestCancelled")
  Network,        // no response came: the exchange failed before it ("NetworkError: ...")
  AfterResponse,  // a response came, but reading or holding its body failed
};

struct Error {
  std::string message;
  int code = 0;  // the system's error number when the failure came from a system call
  ErrorKind kind = ErrorKind::Other;
};

inline Error network_error(std::string message) {
  return Error{std::move(message), 0, ErrorKind::Network};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const std::string& error() const { return std::get<1>(v_).message; }
  int error_code() const { return std::get<1>(v_).code; }
  ErrorKind error_kind() const { return std::get<1>(v_).kind; }
  // The whole error, to hand on as it is.
  const Error& failure() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// Success without a value.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace quvo::core
