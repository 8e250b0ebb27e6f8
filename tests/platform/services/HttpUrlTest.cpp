// Which collector URLs are this machine itself, reached whatever the internet does.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/HttpUrl.h"

namespace ks {
namespace {

// The whole 127.x.x.x block counts as loopback, as do localhost and the IPv6 address ::1, whatever
// the scheme or port.
TEST(HttpUrl, LoopbackHostsAreThisMachine) {
    struct Case {
        const char* url;
        bool loopback;
    };
    for (const Case& c : {Case{"http://127.0.0.1:8123/?query=x", true},
                          {"http://127.3.4.5/", true},
                          {"https://localhost/collect", true},
                          {"http://[::1]:8123/", true},
                          {"http://127.example.org/", false},
                          {"http://localhost.example.org/", false},
                          {"https://collector.example.org:8123/", false},
                          {"http://10.0.0.1/", false}}) {
        HttpUrl url;
        std::string error;
        ASSERT_TRUE(HttpUrl::Parse(c.url, url, error)) << c.url << ": " << error;
        EXPECT_EQ(url.IsLoopback(), c.loopback) << c.url;
    }
}

}  // namespace
}  // namespace ks
