// The unit the window is written against: the window base class and the
// application object.
#pragma once

#include "platform/Application.h"
#include "platform/Form.h"
