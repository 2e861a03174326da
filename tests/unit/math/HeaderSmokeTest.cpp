// Every math header compiles on its own.
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/Vector.h"

#include <gtest/gtest.h>

TEST(MathHeaders, Compile) { SUCCEED(); }
