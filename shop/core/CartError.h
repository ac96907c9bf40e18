#pragma once

#include "shop/core/ShopError.h"
