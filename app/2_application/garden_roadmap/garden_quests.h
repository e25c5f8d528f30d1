#pragma once
// The quest rules live with the domain's rules, so that the backend can derive them on stored
// rows too; the application's state holders keep including them from here.
#include "app/3_domain/services/garden_quests.h"
