#pragma once

#include <gtest/gtest.h>

#include "l10n/messages.h"

// Each test starts and ends with no catalogue registered and no locale chosen.
class Fresh : public ::testing::Test {
 protected:
  void SetUp() override { qor::lang::resetMessagesForTests(); }
  void TearDown() override { qor::lang::resetMessagesForTests(); }
};
