// The built-in round meshes come with coarser versions of the same shape for the distance.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/MeshFactory.h"

using namespace Platform;

namespace {

// Each step down the chain has fewer triangles, switches in at a smaller size on screen and
// keeps to the shape's bounds (a six-sided cylinder is 13% narrower across its flats).
TEST(MeshFactoryTest, RoundBuiltinsGetCoarserWithTheDistance) {
    for (const char* name : {"Cylinder", "Sphere", "CoinDisc", "Dome 0.2"}) {
        SCOPED_TRACE(name);
        const std::shared_ptr<Mesh> full = MeshFactory::Builtin(name);
        ASSERT_TRUE(full);
        int steps = 0;
        float below = 1e9f;
        const Mesh* m = full.get();
        while (const auto& lower = m->LowDetail()) {
            EXPECT_LT(lower->TriangleCount(), m->TriangleCount());
            EXPECT_LT(m->LowDetailBelowPixels(), below);
            below = m->LowDetailBelowPixels();
            const Vector3 extent = lower->BoundsMax() - lower->BoundsMin();
            const Vector3 fullExtent = full->BoundsMax() - full->BoundsMin();
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(extent[a], fullExtent[a], 0.15f * fullExtent[a]);
            m = lower.get();
            ++steps;
        }
        EXPECT_EQ(steps, 2);
    }
    EXPECT_FALSE(MeshFactory::Builtin("Box")->LowDetail()) << "nothing to spare on a box";
}

// A dome is the sphere's top down to its cut, in every detail: nothing drawn below the cut (a
// hill's underground part costs pixels under the ground), its foot on the cut all round.
TEST(MeshFactoryTest, DomesAreTheSpheresTopDownToTheCut) {
    for (float height : {0.06f, 0.2f, 0.5f, 0.9f}) {
        SCOPED_TRACE(height);
        const std::shared_ptr<Mesh> dome = MeshFactory::Builtin("Dome " + std::to_string(height));
        ASSERT_TRUE(dome);
        EXPECT_LT(dome->TriangleCount(), MeshFactory::Builtin("Sphere")->TriangleCount());
        for (const Mesh* m = dome.get(); m; m = m->LowDetail().get()) {
            EXPECT_NEAR(m->BoundsMin().y, 0.5f - height, 1e-4f);
            EXPECT_NEAR(m->BoundsMax().y, 0.5f, 1e-4f);
            for (const Vertex& v : m->Vertices())
                EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-4f);
        }
    }
    for (const char* bad : {"Dome", "Dome ", "Dome 0", "Dome -0.1", "Dome 1.5", "Dome 0.1x"})
        EXPECT_FALSE(MeshFactory::Builtin(bad)) << bad;
    EXPECT_TRUE(MeshFactory::Builtin("Dome 1")) << "the whole sphere";
}

}  // namespace
