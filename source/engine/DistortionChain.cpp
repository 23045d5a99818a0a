#include "engine/DistortionChain.h"
