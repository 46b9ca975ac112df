#pragma once
// Reading the response header blocks as they arrive, line by line.
#include <string>
#include <string_view>

#include "http/types.h"

namespace quvo::http {

class ResponseHeaderParser {
 public:
  // Feeds one raw header line (with its line ending). True when the line ended a block.
  bool feed(std::string_view line);

  int status() const { return status_; }
  bool has_location() const { return has_location_; }
  // Fields of the current block that are kept: every value byte visible ASCII or a tab;
  // names lower-cased; a later field of the same name replaces the earlier one.
  const HeaderList& kept() const { return kept_; }
  HeaderList take_kept() { return std::move(kept_); }

 private:
  int status_ = 0;
  bool has_location_ = false;
  HeaderList kept_;
};

// The value of the kept "content-type", or "text/plain" when there is none.
std::string content_type_or_default(const HeaderList& kept);

}  // namespace quvo::http
