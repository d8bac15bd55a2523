#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "platform/files/Result.h"

// Whether a result is a success, its reason shown when it is not:
// EXPECT_TRUE(succeeded(loader.load(scene))).
template <class T>
::testing::AssertionResult succeeded(const runtime::Result<T>& result) {
    if (result) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.error().message;
}

// The value of a result a test cannot go on without: a failure is reported with its reason and
// ends the test there.
template <class T>
T valueOf(runtime::Result<T> result) {
    if (!result) {
        ADD_FAILURE() << result.error().message;
        throw std::runtime_error(result.error().message);
    }
    return std::move(*result);
}
