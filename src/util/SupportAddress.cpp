/*
 * Asks a replaceable source for the support contact at each call, with the default when no source
 * is set or its answer is empty.
 */
#include "util/SupportAddress.h"

#include <utility>

namespace {

std::function<std::string()>& SupportSource() {
  static std::function<std::string()> source;
  return source;
}

}  // namespace

void SetSupportAddressSource(std::function<std::string()> source) { SupportSource() = std::move(source); }

std::string SupportAddress() {
  std::string address = SupportSource() ? SupportSource()() : std::string();
  return address.empty() ? kDefaultSupportAddress : address;
}
