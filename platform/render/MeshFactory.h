// MeshFactory: the built-in meshes. Unit shapes are centred on the origin and fit in a 1 m cube
// unless said otherwise; scale them with the transform.
//   Box       1 x 1 x 1
//   Ramp      a wedge: flat bottom, rising from the front edge (z = -0.5, y = -0.5) to the top of
//             the back face (z = +0.5, y = +0.5)
//   Cylinder  radius 0.5, height 1, axis Y
//   Sphere    radius 0.5
//   "Dome H"  the top of that sphere down to H (0..1] of its diameter below its top: a hill
//             sunk into the ground ends at the ground, with nothing drawn under it
//   Plane     10 x 10 in XZ facing +Y, 10 x 10 cells
//   CoinDisc  radius 0.5, 0.1 thick, facing +-Z (a coin standing up)
//   CarSedan, CarSports, CarTruck: car bodies about 2 m wide and 4.2 to 4.8 m long, wheels
//             not included, bottom at y = 0.3, front towards +Z
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Mesh.h"

namespace Platform {

class MeshFactory {
public:
    static Mesh Box();
    static Mesh Ramp();
    static Mesh Cylinder(int segments = 24);
    static Mesh Sphere(int segments = 24, int rings = 16);
    // The part of Sphere above the plane `height` (of the diameter) below its top.
    static Mesh SphereCap(float height, int segments = 24, int rings = 16);
    static Mesh Plane(float size = 10.0f, int cells = 10);
    static Mesh CoinDisc(int segments = 32);
    static Mesh CarSedan();
    static Mesh CarSports();
    static Mesh CarTruck();

    // The built-in of this name, or null. The round ones (Cylinder, Sphere, CoinDisc) come with
    // coarser versions for where they are small on screen (Mesh::LowDetail).
    static std::shared_ptr<Mesh> Builtin(std::string_view name);
    static std::vector<std::string> BuiltinNames();
};

}  // namespace Platform
