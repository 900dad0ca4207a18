// The XML parser library is started once per process. A test program whose
// tests check XML against schemas registers this environment from one of
// its sources:
//
//   static ::testing::Environment* const kXerces =
//       ::testing::AddGlobalTestEnvironment(new XercesEnvironment());

#ifndef TARNEL_TESTS_COMMON_XERCESENVIRONMENT_H
#define TARNEL_TESTS_COMMON_XERCESENVIRONMENT_H

#include <gtest/gtest.h>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

class XercesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        try {
            xercesc::XMLPlatformUtils::Initialize();
            started = true;
        } catch (const xercesc::XMLException&) {
            FAIL() << "No fue posible inicializar XercesXml";
        }
    }
    void TearDown() override {
        if (started) xercesc::XMLPlatformUtils::Terminate();
        started = false;
    }

private:
    bool started = false;
};

#endif
