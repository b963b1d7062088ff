/*
 * Sends the level name as an analytics event, looking the service up on each call and doing
 * nothing when there is none.
 */
#include "services/analytics_events.hpp"

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"

namespace game {

void AnalyticsEvents::SendLevelStart(engine::Engine& engine, const std::string& levelName) {
    if (engine::Analytics* analytics = engine::Analytics::Of(engine))
        analytics->LogEvent(engine::kLevelStartEvent, engine::AnalyticsParams{{"level_name", levelName}});
}

}  // namespace game
