#pragma once
// What the report, block and review views read of their surroundings: the view tree's locator
// (the AppScope's, else the process one), the backend client there, and the viewer.
#include <memory>
#include <string>

namespace grv {

class BackendClient;
class ServiceLocator;

// The AppScope's locator when a view tree is shown, else the process locator.
ServiceLocator& feedbackLocator();
// The locator's backend client, else the app's shared one; none when neither exists.
std::shared_ptr<BackendClient> feedbackBackendClient();
// The id of the backend session's user, read now; empty when nobody is signed in.
std::string signedInViewerId();
// Whether the view tree's current user record has the role "admin".
bool viewerIsStaff();

}  // namespace grv
