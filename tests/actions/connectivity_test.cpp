// The network followed as the system reports it: each change of reachability is
// published, brings the local address up to date and asks for a new exit-address
// check; a report that changes nothing does neither.

#include <gtest/gtest.h>

#include "actions/action_cells.h"
#include "actions/connectivity.h"
#include "state/cells/app_state_cells.h"

namespace qor::actions {
namespace {

class FakeReachability final : public ReachabilitySource {
 public:
  bool start() override { return available; }
  std::optional<bool> online() const override { return value; }
  void report(std::optional<bool> v) {
    value = v;
    emit changed();
  }
  bool available = true;
  std::optional<bool> value = true;
};

TEST(Connectivity, EachChangeUpdatesTheLocalAddressAndAsksForANewCheck) {
  state::Container c;
  auto source = std::make_unique<FakeReachability>();
  FakeReachability* system = source.get();
  QString address = QStringLiteral("192.168.1.20");
  ConnectivityWatch watch(c, std::move(source), [&] { return address; });
  ASSERT_TRUE(watch.start());
  EXPECT_EQ(c.read(networkOnlineProvider), std::optional<bool>(true));
  const int checks = c.read(checkIpNumProvider);

  address.clear();
  system->report(false);
  EXPECT_EQ(c.read(networkOnlineProvider), std::optional<bool>(false));
  EXPECT_EQ(c.read(state::localIpProvider), std::optional<QString>(QString()));
  EXPECT_EQ(c.read(checkIpNumProvider), checks + 1);

  system->report(false);  // the same state again
  EXPECT_EQ(c.read(checkIpNumProvider), checks + 1);

  address = QStringLiteral("10.0.0.7");
  system->report(true);
  EXPECT_EQ(c.read(state::localIpProvider), std::optional<QString>(QStringLiteral("10.0.0.7")));
  EXPECT_EQ(c.read(checkIpNumProvider), checks + 2);

  system->report(std::nullopt);
  EXPECT_EQ(c.read(networkOnlineProvider), std::nullopt);
  EXPECT_TRUE(watch.start());  // started once; a second start changes nothing
}

TEST(Connectivity, WithoutASystemServiceNothingIsFollowed) {
  state::Container c;
  auto source = std::make_unique<FakeReachability>();
  source->available = false;
  ConnectivityWatch watch(c, std::move(source), [] { return QString(); });
  EXPECT_FALSE(watch.start());
  EXPECT_EQ(c.read(networkOnlineProvider), std::nullopt);
}

}  // namespace
}  // namespace qor::actions
