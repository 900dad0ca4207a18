// A GoogleTest fixture whose tests share one test server, started before
// the suite's first test and stopped after its last: starting it per test
// would cost more than most tests do. `Suite` is the deriving fixture, so
// that every suite has a server of its own.

#ifndef TARNEL_TESTS_COMMON_SHAREDSERVERTEST_H
#define TARNEL_TESTS_COMMON_SHAREDSERVERTEST_H

#include <gtest/gtest.h>

#include <string>

#include "TestServer.h"

template <class Suite>
class SharedServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new TestServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_GT(server_->port(), 0) << "the test server did not start"; }

    static std::string url(const std::string& path) { return server_->url(path); }

    static TestServer* server_;
};

template <class Suite>
TestServer* SharedServerTest<Suite>::server_ = nullptr;

#endif
