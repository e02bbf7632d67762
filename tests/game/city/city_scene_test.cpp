/*
 * Builds the city into a test engine and compares the resulting scene with the layout it came
 * from: merged meshes, sun, delivery areas, named points and the day and night looks. The fixture
 * builds the default city and runs one frame before each of its tests, which then find objects by
 * name or path under the root. The last test sets up its own engine, because it needs a generated
 * layout and a night start.
 */
#include <gtest/gtest.h>

#include <functional>

#include "city/city_builder.h"
#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"

namespace {

using namespace city;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Root first, then active descendants depth first: the order the order loop lists its areas in.
void DepthFirst(Transform* t, std::vector<Transform*>& out) {
    // Returning before the children are visited drops an inactive object's whole subtree from the
    // list.
    if (!t->gameObject()->activeInHierarchy()) return;
    out.push_back(t);
    for (Transform* c : t->children()) DepthFirst(c, out);
}

// The engine is declared before the runtime reference because members are initialised in that
// order and the reference is taken from it. The root is a plain pointer that the fixture does not
// delete.
class CitySceneTest : public ::testing::Test {
protected:
    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    GameObject* root = nullptr;
    void SetUp() override {
        root = BuildCity();
        rt.Step(1.0f / 60.0f);
    }
};

TEST_F(CitySceneTest, BuildsOneRootWithFewMergedMeshesAndTheSun) {
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), kCityRootName);
    const auto renderers = root->GetComponentsInChildren<MeshRenderer>();
    size_t triangles = 0, lit = 0;
    for (const MeshRenderer* r : renderers) {
        ASSERT_EQ(r->shape, engine::Shape::Mesh);
        ASSERT_TRUE(r->mesh);
        triangles += r->mesh->triangleCount();
        lit += r->emissive;
    }
    EXPECT_LE(renderers.size(), 200u);
    EXPECT_GT(lit, 0u);
    // The expected total comes from a separate mesh build of the same layout, so triangles lost or
    // doubled on the way into the scene show up as a difference.
    EXPECT_EQ(triangles, TotalTriangles(BuildCityMeshes(DefaultCity())));
    ASSERT_NE(engine::DirectionalLight::current(), nullptr);
    EXPECT_EQ(engine::DirectionalLight::current()->gameObject()->name(), kSunName);
    // For a unit direction, y below -0.3 means the light points more than about 17 degrees under
    // the horizon.
    EXPECT_LT((engine::DirectionalLight::current()->transform()->forward()).y, -0.3f);  // shines downward
}

TEST_F(CitySceneTest, AreaObjectsStandWhereTheLayoutPutsThem) {
    const CityLayout& c = DefaultCity();
    Transform* areas = root->transform()->Find(kDeliveryAreasName);
    ASSERT_NE(areas, nullptr);
    std::vector<Transform*> list;
    DepthFirst(areas, list);
    // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(list.size(), c.deliveryAreas.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(c.deliveryAreas[i].name);
        // Entry 0 is the parent object, already looked up by its scene name, so only its position
        // and direction are compared with the layout's first area.
        if (i > 0) {
            EXPECT_EQ(list[i]->gameObject()->name(), c.deliveryAreas[i].name);
        }
        ExpectNear(list[i]->position(), c.deliveryAreas[i].position);
        ExpectNear(list[i]->forward(), c.deliveryAreas[i].forward);
    }
    // The points are held by reference, which works because the default layout outlives this
    // table.
    struct Named { const char* path; const NamedPoint& point; };
    const Named points[] = {{"TutorialAreas/TutorialPickUpArea", c.tutorialPickUpArea},
                            {"TutorialAreas/TutorialDropArea", c.tutorialDropArea},
                            {kPlayerStartName, c.playerStart},
                            {kVehicleSpawnName, c.vehicleSpawn}};
    for (const Named& n : points) {
        SCOPED_TRACE(n.path);
        Transform* t = root->transform()->Find(n.path);
        ASSERT_NE(t, nullptr);
        ExpectNear(t->position(), n.point.position);
        ExpectNear(t->forward(), n.point.forward);
    }
    EXPECT_NE(GameObject::Find(kPlayerStartName), nullptr);
}

TEST_F(CitySceneTest, LayoutStaysReachableAndGoesWithTheRoot) {
    ASSERT_EQ(CityData::Instance, root->GetComponent<CityData>());
    // Compares addresses: the component has to expose the shared default layout itself, and an
    // equal copy would fail.
    EXPECT_EQ(&CityData::Instance->City(), &DefaultCity());
    EXPECT_FALSE(CityData::Instance->City().colliders.empty());
    EXPECT_FALSE(CityData::Instance->City().nav.indices.empty());
    GameObject::Destroy(root);
    // The instance is checked only after another frame has run, so the removal may finish during
    // that step. The root pointer must not be used after this.
    rt.Step(1.0f / 60.0f);
    EXPECT_EQ(CityData::Instance, nullptr);
}

TEST_F(CitySceneTest, NightLookDimsTheSunAndDayRestoresIt) {
    auto* sun = root->transform()->Find(kSunName)->gameObject()->GetComponent<engine::DirectionalLight>();
    // Read before the first look change, because the night look lowers this same field and the
    // test later needs the original value.
    const float dayIntensity = sun->intensity;
    ApplyCityLook(root, true);
    EXPECT_TRUE(sun->lampsLit);
    EXPECT_TRUE(sun->sky.has_value()) << "the night sky replaces the camera's";
    EXPECT_LT(sun->intensity, dayIntensity);
    ApplyCityLook(root, false);
    EXPECT_FALSE(sun->lampsLit);
    EXPECT_FALSE(sun->sky.has_value());
    // Exact equality on a float: the day look has to put back the stored value, and one that
    // drifts slightly with each switch would fail.
    EXPECT_EQ(sun->intensity, dayIntensity);
}

TEST(CitySceneOwnLayout, AnyLayoutBuildsAndIsKept) {
    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    CityParams p;
    p.seed = 7;
    auto layout = std::make_shared<const CityLayout>(GenerateCity(p));
    // The true in the last argument makes the city start with its lamps lit, as checked below,
    // without a call to ApplyCityLook.
    GameObject* root = BuildCity(layout, nullptr, {true});
    rt.Step(1.0f / 60.0f);
    ASSERT_NE(root, nullptr);
    // The same address as the caller's pointer shows that the given layout is kept, neither copied
    // nor swapped for the default one.
    EXPECT_EQ(&root->GetComponent<CityData>()->City(), layout.get());
    EXPECT_TRUE(root->transform()->Find(kSunName)->gameObject()->GetComponent<engine::DirectionalLight>()->lampsLit);
    // A null layout gives a null root; there is no fallback to the default city, so callers
    // passing their own layout must check the result.
    EXPECT_EQ(BuildCity(nullptr, nullptr, {}), nullptr);
}

}  // namespace
