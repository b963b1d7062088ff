/*
 * Logs and sends a level-start event on each call of SendAnalytics; no state is kept, so calling
 * the registered operation again reports the level again.
 */
#include "adventure/tpp_analytics.hpp"

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "services/analytics_events.hpp"

namespace game {

SPROUT_REGISTER_TYPE(TPPAnalytics, engine::Component, "TPPAnalytics");

void TPPAnalytics::Describe(engine::TypeBuilder<TPPAnalytics>& type) {
    type.Op("SendAnalytics", &TPPAnalytics::SendAnalytics);
}

void TPPAnalytics::SendAnalytics() {
    const std::string& name = scene().name();
    engine().log().Info("Started playing the level " + name);
    AnalyticsEvents::SendLevelStart(engine(), name);
}

}  // namespace game
