// All UI widgets.
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/helper.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/list_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
