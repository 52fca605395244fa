/*
 * Checks that keys read as released until an override is set, and that letter overrides ignore
 * case.
 */
#include "platform/sys/KeyState.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyState, NoKeyIsHeldWithoutADisplayUnlessATestSaysSo) {
    EXPECT_FALSE(sys::IsKeyHeld('Q'));
    sys::SetKeyHeldOverride('q', true);
    EXPECT_TRUE(sys::IsKeyHeld('Q'));
    EXPECT_TRUE(sys::IsKeyHeld('q'));
    EXPECT_FALSE(sys::IsKeyHeld('A'));
    // Set as 'q' and released as 'Q', the letter has one shared state.
    sys::SetKeyHeldOverride('Q', false);
    EXPECT_FALSE(sys::IsKeyHeld('Q'));
    sys::SetKeyHeldOverride('A', true);
    sys::ClearKeyOverrides();
    EXPECT_FALSE(sys::IsKeyHeld('A'));
    EXPECT_FALSE(sys::IsKeyHeld('1'));

    EXPECT_FALSE(sys::IsKeyHeld(sys::kCtrlKey));
    sys::SetKeyHeldOverride(sys::kCtrlKey, true);
    EXPECT_TRUE(sys::IsKeyHeld(sys::kCtrlKey));
    // Holding Ctrl leaves the letters released.
    EXPECT_FALSE(sys::IsKeyHeld('Q'));
    sys::ClearKeyOverrides();
    EXPECT_FALSE(sys::IsKeyHeld(sys::kCtrlKey));
}

}  // namespace
