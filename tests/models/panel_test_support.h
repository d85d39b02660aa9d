#pragma once
// Small helpers shared by the panel record tests.

#include "base/record.h"

namespace qor::paneltest {

inline Json parse(const char* text) { return Json::parse(text); }

// True when the read throws the record mechanism's failure.
template <class Fn>
bool fails(Fn&& read) {
  try {
    read();
    return false;
  } catch (const JsonReadError&) {
    return true;
  }
}

}  // namespace qor::paneltest
