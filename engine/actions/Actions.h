#pragma once

// Every engine action, for code that builds actions by name.
#include "actions/Action.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "actions/ColorActions.h"
#include "actions/DelayTime.h"
#include "actions/EaseActions.h"
#include "actions/InstantActions.h"
#include "actions/MotionActions.h"
#include "actions/Repeat.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "actions/Speed.h"
#include "actions/TransformActions.h"
