#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>

#include "l10n/messages.h"

// The key table the catalogues are generated from.
inline nlohmann::ordered_json keyTable() {
  QFile file(QStringLiteral(QOR_L10N_TABLE));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return nlohmann::ordered_json::parse(file.readAll().toStdString());
}

// "locale key" of the parameterised texts that a catalogue words as one fixed text,
// inserting no argument (the table's "ignoresArguments").
inline QSet<QString> argumentFreeTexts() {
  QSet<QString> out;
  for (const auto& entry : keyTable()) {
    if (!entry.contains("ignoresArguments")) continue;
    for (const auto& locale : entry["ignoresArguments"])
      out.insert(QString::fromStdString(locale.get<std::string>() + " " + entry["key"].get<std::string>()));
  }
  return out;
}

// Each test starts and ends with no catalogue registered and no locale chosen.
class Fresh : public ::testing::Test {
 protected:
  void SetUp() override { qor::lang::resetMessagesForTests(); }
  void TearDown() override { qor::lang::resetMessagesForTests(); }
};
