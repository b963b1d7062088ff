/*
 * Checks the device modules through the Engine they are added to: sleep timeout and vibration on
 * Device, the default set that AddDeviceServices adds, and the reachability switch. Captured log
 * lines show whether a refused setting was reported. The route table tests need no engine or
 * network, since they hand literal table text to static parsers and compare the yes or no answer.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/device/application.hpp"
#include "platform/device/device.hpp"
#include "platform/device/device_services.hpp"
#include "platform/device/reachability.hpp"
#include "platform/device/screen_orientation.hpp"

namespace engine {
namespace {

TEST(Device, SleepTimeoutTakesTheKnownSettingsAndSeconds) {
    Engine engine;
    engine.log().Capture();
    Device device(engine);
    EXPECT_EQ(device.sleepTimeout(), SleepTimeout::SystemSetting);
    // Rows run in order on one Device, so `result` is the state after all rows so far. The refused
    // 0 and -5 expect 30 because the row before them set 30; moving rows changes what is expected.
    const struct {
        int set;
        int result;
        bool error;
    } cases[] = {
        {SleepTimeout::NeverSleep, -1, false}, {30, 30, false}, {0, 30, true}, {-5, 30, true},
        {SleepTimeout::SystemSetting, -2, false},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the error count below belongs to this one call.
        engine.log().ClearCaptured();
        device.SetSleepTimeout(c.set);
        EXPECT_EQ(device.sleepTimeout(), c.result) << c.set;
        EXPECT_EQ(engine.log().Lines(LogLevel::Error).size(), c.error ? 1u : 0u) << c.set;
    }
}

TEST(Device, CountsVibrations) {
    Engine engine;
    Device device(engine);
    device.Vibrate();
    device.Vibrate();
    EXPECT_EQ(device.vibrationCount(), 2);
}

TEST(DeviceServices, AddsWhatIsMissingOnce) {
    Engine engine;
    engine.AddModule(std::make_unique<Screen>(1920, 1080));
    // Added before the services, so the pointer comparison below shows that an existing module is
    // kept and not replaced.
    auto& reach = engine.AddModule(std::make_unique<Reachability>());
    AddDeviceServices(engine);
    // The second call must add nothing. The five modules are Screen and Reachability from this
    // test, plus ScreenOrientation, Device and Application.
    AddDeviceServices(engine);
    EXPECT_EQ(Reachability::Of(engine), &reach);
    ASSERT_NE(ScreenOrientation::Of(engine), nullptr);
    EXPECT_EQ(ScreenOrientation::Of(engine)->orientation(), Orientation::LandscapeLeft);
    EXPECT_NE(Device::Of(engine), nullptr);
    EXPECT_NE(Application::Of(engine), nullptr);
    EXPECT_EQ(engine.modules().size(), 5u);
}

TEST(Reachability, SimulationOverridesTheSystem) {
    Reachability r;
    EXPECT_FALSE(r.simulated());
    // The real network state differs between machines, so this compares with the system's answer
    // and not with a fixed value.
    EXPECT_EQ(r.reachable(), Reachability::SystemReachable());
    r.Simulate(false);
    EXPECT_TRUE(r.simulated());
    EXPECT_FALSE(r.reachable());
    r.Simulate(true);
    EXPECT_TRUE(r.reachable());
    r.UseSystem();
    EXPECT_FALSE(r.simulated());
}

constexpr const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(Reachability, FindsAnUpDefaultRouteInTheIpv4Table) {
    // Each row varies one thing: flags 0003 carry the up bit (1) while 0002 do not, and the
    // loopback row is up but uses `lo`. The garbage row has too few fields.
    const struct {
        const char* name;
        std::string table;
        bool found;
    } cases[] = {
        {"default via eth0",
         std::string(kRouteHeader) + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                     "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         true},
        {"only a local network", std::string(kRouteHeader) + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         false},
        {"default route down", std::string(kRouteHeader) + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n",
         false},
        {"default on loopback", std::string(kRouteHeader) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
         false},
        {"header only", kRouteHeader, false},
        {"empty", "", false},
        {"garbage", std::string(kRouteHeader) + "eth0 00000000\nnonsense\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Reachability::HasDefaultRoute(c.table), c.found) << c.name;
}

TEST(Reachability, FindsAnUpDefaultRouteInTheIpv6Table) {
    const std::string zeros(32, '0');
    const std::string hop = "fe800000000000000000000000000001";
    // Builds one line in the column order of the kernel's IPv6 route table: destination, prefix
    // length, source, source prefix length, next hop, metric, reference count, use count, flags,
    // interface.
    auto row = [&](const std::string& dest, const char* prefix, const char* flags, const char* iface) {
        return dest + " " + prefix + " " + zeros + " 00 " + hop + " 00000400 00000001 00000000 " + flags + " " + iface +
               "\n";
    };
    // An all-zero destination with prefix 00 is a default route, yet the reject bit (0x200) rules
    // it out even with the up bit set, as in 00000201.
    const struct {
        const char* name;
        std::string table;
        bool found;
    } cases[] = {
        {"default via wlan0", row(zeros, "00", "00450003", "wlan0"), true},
        {"unreachable default on lo", row(zeros, "00", "00200200", "lo") + row(zeros, "00", "00200201", "lo"), false},
        {"rejected default", row(zeros, "00", "00000201", "eth0"), false},
        {"only a prefix route", row("20010db8000000000000000000000000", "40", "00000001", "eth0"), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Reachability::HasDefaultRouteIpv6(c.table), c.found) << c.name;
}

}  // namespace
}  // namespace engine
