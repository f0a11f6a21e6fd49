// The console's listener of the steps' events: a line for every goal, in order.
#include "app/event_listeners.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(EventListeners, EveryGoalOfTheStepsPrintsItsLinesInOrder) {
    const GameEvents events = {GameEvent::goal(3, 0, 1, glm::vec3(42, 8, 7)), GameEvent::respawn(3, glm::vec3(0)),
                               GameEvent::goal(3, 1, 2, glm::vec3(-42, 12, 0))};
    std::ostringstream out;
    printGoals(events, out);
    EXPECT_EQ(out.str(), "GOAL!!!!!!\nscore: 1\n\nGOAL!!!!!!\nscore: 2\n\n");
    std::ostringstream none;
    printGoals({GameEvent::respawn(4, glm::vec3(0))}, none);
    EXPECT_EQ(none.str(), "");
}

}  // namespace
