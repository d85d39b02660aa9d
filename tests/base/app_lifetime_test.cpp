// What is bound to the application object goes while that object still delivers
// events, for each application object of the process in turn.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <memory>

#include "base/app_lifetime.h"

namespace qor {
namespace {

int argc = 1;
char name[] = "app_lifetime_test";
char* argv[] = {name, nullptr};

// Made with no application object; records whether one still stood when it went.
struct Watched {
  QPointer<QObject> object = new QObject;
  bool appStoodAtDeletion = false;
  Watched() {
    QObject::connect(object, &QObject::destroyed,
                     [this] { appStoodAtDeletion = QCoreApplication::instance() != nullptr; });
  }
};

TEST(AppLifetime, BoundObjectsGoWithEachApplicationObjectWhileItStands) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Watched before;  // bound before the application object is made
    deleteWithApplication(before.object);
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    Watched during, deletedEarly;
    deleteWithApplication(during.object);
    deleteWithApplication(deletedEarly.object);
    delete deletedEarly.object.data();
    EXPECT_TRUE(before.object && during.object);
    app.reset();
    EXPECT_FALSE(before.object);
    EXPECT_FALSE(during.object);
    EXPECT_TRUE(before.appStoodAtDeletion);
    EXPECT_TRUE(during.appStoodAtDeletion);
  }
}

}  // namespace
}  // namespace qor

int main(int c, char** v) {
  ::testing::InitGoogleTest(&c, v);
  return RUN_ALL_TESTS();
}
