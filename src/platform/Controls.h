// The controls the window is built of, one header each, gathered for the
// window as Forms.h gathers the form and the application.
#pragma once

#include "platform/Edit.h"
#include "platform/Image.h"
#include "platform/ListBox.h"
#include "platform/StatusBar.h"
