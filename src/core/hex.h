#pragma once
// Hexadecimal digits both ways, and the one percent-encoding of a byte ("%2F"): the URL
// host parser, the request URL rules and the bridge token use these and nothing else.
#include <string>

namespace quvo::core {

// The digit of the low four bits of d.
inline char hex_digit(unsigned d, bool upper_case = false) {
  static constexpr char k_hex_digits[] = "0123456789abcdef0123456789ABCDEF";
  return k_hex_digits[(d & 0xFU) + (upper_case ? 16U : 0U)];
}

// The value of a hex digit of either case, or -1.
inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%" and the byte's two upper-case digits, as the URL standard writes them.
inline void append_percent_encoded(std::string& out, unsigned char byte) {
  out += '%';
  out += hex_digit(byte >> 4U, true);
  out += hex_digit(byte, true);
}

}  // namespace quvo::core
