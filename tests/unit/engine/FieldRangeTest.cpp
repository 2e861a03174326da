// Numbers a field cannot hold fail the scene file instead of being cast:
// range and integrality are checked before converting, and the one loader
// line names the file, the object, the JSON pointer, the value as written
// and the field's range. Run under the sanitizer build too, where a cast of
// an out-of-range number would be reported as undefined behaviour.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/engine/Bindings.h"
#include "platform/engine/SceneLoader.h"

namespace tv::test {
// The three enumerators run from 0 to 2, which is the range the loader's message gives for this
// type.
enum class ProbeMode { Off, Slow, Fast };
}  // namespace tv::test
// The namespace is closed before this macro and reopened after it, which is why the type is
// written with its full name.
TV_ENUM_NAMES(tv::test::ProbeMode, "Off", "Slow", "Fast")

namespace tv::test {
namespace {

// Has one field for each kind of conversion under test: signed and unsigned integers of several
// widths, an enum, a float, vectors of floats and of integers, and an event whose bound argument
// is converted to the parameter type of the method.
class RangeProbe : public Component {
  TV_COMPONENT(RangeProbe)
 public:
  std::int32_t count = 0;
  std::uint32_t count32 = 0;
  std::size_t size = 0;
  std::int64_t big = 0;
  std::uint8_t small = 0;
  ProbeMode mode = ProbeMode::Off;
  float speed = 0.0f;
  Vector3 offset;
  Vector2i cell;
  BoundEvent<> onHit;
  // This and SetSpeed are targets for onHit entries in the JSON, so the same number is checked
  // once against int and once against float.
  void SetCount(int n) { count = n; }
  void SetSpeed(float s) { speed = s; }
  static void Reflect(Reflector<RangeProbe>& r) {
    r.Field("count", &RangeProbe::count)
        .Field("count32", &RangeProbe::count32)
        .Field("size", &RangeProbe::size)
        .Field("big", &RangeProbe::big)
        .Field("small", &RangeProbe::small)
        .Field("mode", &RangeProbe::mode)
        .Field("speed", &RangeProbe::speed)
        .Field("offset", &RangeProbe::offset)
        .Field("cell", &RangeProbe::cell)
        .Field("onHit", &RangeProbe::onHit)
        .Method("SetCount", &RangeProbe::SetCount)
        .Method("SetSpeed", &RangeProbe::SetSpeed);
  }
};

// Builds the probe with `members` and, when that succeeds, makes it live.
Status Build(World& world, const std::string& members) {
  // The type must be registered before the build, or "RangeProbe" in the JSON could not be
  // resolved.
  ComponentRegistry::Get().Register<RangeProbe>();
  Scene& scene = world.CreateScene("probe", "", -1, SceneState::Building);
  // The members are pasted in after a comma, so they must be at least one JSON member, with no
  // comma at either end. The text is parsed before the loader sees it.
  const std::string text =
      R"({"objects":[{"name":"Probe","layer":0,"components":[{"type":"RangeProbe",)" + members + "}]}]}";
  Status built = BuildSceneFromJson(world, scene, json::parse(text), "probe.scene.json", "");
  if (built.ok()) world.GoLive(scene);
  return built;
}

struct Misfit {
  const char* name;
  const char* members;  // JSON members of the component
  const char* pointer;  // where the line says it is
  const char* value;    // as the line quotes it
  const char* range;    // as the line gives it
};
// Prints the case name on failure; GoogleTest finds this function by argument-dependent lookup.
void PrintTo(const Misfit& m, std::ostream* os) { *os << m.name; }

// These texts are compared with the loader's message as they stand, so a change in its wording or
// number format has to be made here as well.
constexpr const char* INT32 = "a whole number in -2147483648...2147483647";
constexpr const char* UINT32 = "a whole number in 0...4294967295";
constexpr const char* SIZE = "a whole number in 0...18446744073709551615";
constexpr const char* INT64 = "a whole number in -9223372036854775808...9223372036854775807";
constexpr const char* FLOAT = "a number within -3.40282e+38...3.40282e+38";
// The pointer to the first component of the first object. With "offset/1" added it reads
// "/objects/0/components/0/offset/1", the second element of the vector.
constexpr const char* C = "/objects/0/components/0/";

// Several values sit where a plain cast or a careless comparison would let them through.
// 4294967298 is 2^32 + 2 and would wrap to 2 in 32 bits. 1.8446744073709552e19 is 2^64, and
// 9.223372036854775808e18 is 2^63; each is one past the integer limit, yet equals that limit once
// it is rounded to a double. Values are quoted as the JSON library prints them, so 1e10 appears as
// 10000000000.0. For EnumHuge and EnumFraction only the start of the range text is compared.
const Misfit MISFITS[] = {
    {"HugeIntoInt", R"("count":1e300)", "count", "1e+300", INT32},
    {"HugeNegativeIntoInt", R"("count":-3.4e38)", "count", "-3.4e+38", INT32},
    {"FractionIntoInt", R"("count":2.5)", "count", "2.5", INT32},
    {"OnePastIntMax", R"("count":2147483648)", "count", "2147483648", INT32},
    {"OneBelowIntMin", R"("count":-2147483649)", "count", "-2147483649", INT32},
    {"WrapsIn32Bits", R"("count32":4294967298)", "count32", "4294967298", UINT32},
    {"NegativeIntoUnsigned", R"("count32":-1)", "count32", "-1", UINT32},
    {"NegativeIntoSize", R"("size":-1)", "size", "-1", SIZE},
    {"HugeFloatIntoSize", R"("size":1.8446744073709552e19)", "size", "1.8446744073709552e+19", SIZE},
    {"PastInt64", R"("big":9223372036854775808)", "big", "9223372036854775808", INT64},
    {"FloatAtInt64Limit", R"("big":9.223372036854775808e18)", "big", "9.223372036854776e+18", INT64},
    {"PastByte", R"("small":256)", "small", "256", "a whole number in 0...255"},
    {"EnumPastItsNames", R"("mode":3)", "mode", "3", "an enum value in 0...2"},
    {"EnumNegative", R"("mode":-1)", "mode", "-1", "an enum value in 0...2"},
    {"EnumHuge", R"("mode":1e10)", "mode", "10000000000.0", "a whole number in"},
    {"EnumFraction", R"("mode":1.5)", "mode", "1.5", "a whole number in"},
    {"BeyondFloat", R"("speed":1e300)", "speed", "1e+300", FLOAT},
    {"BeyondFloatNegative", R"("speed":-1e39)", "speed", "-1e+39", FLOAT},
    {"VectorElementBeyondFloat", R"("offset":[0,1e39,0])", "offset/1", "1e+39", FLOAT},
    {"GridCellPastInt", R"("cell":[4294967298,0])", "cell/0", "4294967298", INT32},
    {"GridCellFraction", R"("cell":[1,0.5])", "cell/1", "0.5", INT32},
    {"BoundIntArgument", R"("onHit":[{"target":"Probe","component":"RangeProbe","method":"SetCount","arg":1e10}])",
     "onHit/0/arg", "10000000000.0", INT32},
    {"BoundFloatArgument", R"("onHit":[{"target":"Probe","component":"RangeProbe","method":"SetSpeed","arg":1e300}])",
     "onHit/0/arg", "1e+300", FLOAT},
};

class FieldRange : public ::testing::TestWithParam<Misfit> {};

TEST_P(FieldRange, AMisfitFailsTheFileWithOneLineNamingWhereWhatAndTheRange) {
  const Misfit& m = GetParam();
  // Each case gets its own World, so nothing from an earlier failed build can affect it.
  World world;
  const Status built = Build(world, m.members);
  ASSERT_FALSE(built.ok());
  const std::string& error = built.error();
  // The message is checked in three parts, place, value and range, so a failure shows which of
  // them is wrong.
  EXPECT_NE(error.find(std::string("probe.scene.json: object 'Probe', at ") + C + m.pointer + ": "),
            std::string::npos)
      << error;
  EXPECT_NE(error.find(std::string("the value ") + m.value + " does not fit: expected "), std::string::npos) << error;
  EXPECT_NE(error.find(m.range), std::string::npos) << error;
}

// The case names become test names, so they may hold only letters, digits and underscores, and
// must be unique.
INSTANTIATE_TEST_SUITE_P(Table, FieldRange, ::testing::ValuesIn(MISFITS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FieldRange, NumbersAtTheEdgesAndWholeFloatsFit) {
  World world;
  // Each integer here is the last one its field can hold. The mode 2.0 is written as a float but
  // is whole, so it is accepted and selects the third name. The speed lies just inside the float
  // limit of about 3.40282e38.
  const Status built = Build(world, R"("count":-2147483648,"count32":4294967295,"size":18446744073709551615,)"
                                    R"("big":-9223372036854775808,"small":255,"mode":2.0,"speed":-3.4e38,)"
                                    R"("offset":[1,2.5,3],"cell":[2147483647,-2147483648],)"
                                    R"("onHit":[{"target":"Probe","component":"RangeProbe","method":"SetCount","arg":7}])");
  ASSERT_TRUE(built.ok()) << built.error();
  // The search includes inactive objects, so a missing probe means it was not built at all.
  const RangeProbe* p = world.FindFirst<RangeProbe>(true);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, -2147483648);
  EXPECT_EQ(p->count32, 4294967295u);
  EXPECT_EQ(p->size, 18446744073709551615u);
  EXPECT_EQ(p->big, INT64_MIN);
  EXPECT_EQ(p->small, 255);
  EXPECT_EQ(p->mode, ProbeMode::Fast);
  EXPECT_EQ(p->speed, -3.4e38f);
  EXPECT_EQ(p->cell.x, 2147483647);
  EXPECT_EQ(p->cell.y, -2147483648);
}

// The layer belongs to the object and not to a component, so this covers a separate path through
// the loader, and the pointer ends at "/objects/0/layer". The scene is built by hand because the
// helper above fixes the layer at 0.
TEST(FieldRange, AnObjectLayerThatAnIntCannotHoldFailsTheFile) {
  World world;
  ComponentRegistry::Get().Register<RangeProbe>();
  Scene& scene = world.CreateScene("probe", "", -1, SceneState::Building);
  const Status built =
      BuildSceneFromJson(world, scene, json::parse(R"({"objects":[{"name":"Probe","layer":1e20}]})"), "probe.scene.json", "");
  ASSERT_FALSE(built.ok());
  EXPECT_NE(built.error().find("object 'Probe', at /objects/0/layer: the value 1e+20 does not fit"), std::string::npos)
      << built.error();
}

}  // namespace
}  // namespace tv::test
