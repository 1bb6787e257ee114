#!/usr/bin/env python3
"""Writes the small glTF models of the 3D model tests (json and base64 only).

    make_skinned_gltf.py FOLDER

writes FOLDER/column.gltf, a skinned column with two joints, and
FOLDER/quads2.gltf and FOLDER/quads3.gltf, two and three unskinned quads with
one material each.

The skinned column is 2 high (y 0..2): a lower segment 0.4 wide and 0.2 deep
under an upper one 1 wide and 1 deep, with flat faces (40 vertices, 20
triangles). Joint
"Lower" sits at the origin, joint "Upper" at (0, 1, 0); the lower ring of
vertices follows Lower, the top ring Upper, the middle ring both by half.
Two animations turn Upper about z: "bend" over 1 s and "twist" over 0.04 s.
The buffer is embedded as a base64 data URI.
"""
import base64
import json
import struct
import sys


class Buffer:
    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def add(self, fmt, values, component, kind, count, target=None, minmax=False):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        self.data += struct.pack("<" + fmt * len(values), *values)
        view = {"buffer": 0, "byteOffset": offset, "byteLength": len(self.data) - offset}
        if target:
            view["target"] = target
        self.views.append(view)
        accessor = {"bufferView": len(self.views) - 1, "componentType": component, "count": count, "type": kind}
        if minmax:
            width = len(values) // count
            accessor["min"] = [min(values[i::width]) for i in range(width)]
            accessor["max"] = [max(values[i::width]) for i in range(width)]
        self.accessors.append(accessor)
        return len(self.accessors) - 1


FLOAT, USHORT = 5126, 5123
ARRAY, ELEMENTS = 34962, 34963


def column():
    """Flat-shaded faces of the two segments: (corners, normal) each. The
    lower segment is narrower, so that a floor shadow shows around it."""
    faces = []
    for y0, y1, hx, hz in ((0.0, 1.0, 0.2, 0.1), (1.0, 2.0, 0.5, 0.5)):
        x0, x1, z0, z1 = -hx, hx, -hz, hz
        faces.append(([(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)], (0, 0, 1)))
        faces.append(([(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)], (0, 0, -1)))
        faces.append(([(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)], (1, 0, 0)))
        faces.append(([(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)], (-1, 0, 0)))
    faces.append(([(-0.5, 2, 0.5), (0.5, 2, 0.5), (0.5, 2, -0.5), (-0.5, 2, -0.5)], (0, 1, 0)))
    faces.append(([(-0.2, 0, -0.1), (0.2, 0, -0.1), (0.2, 0, 0.1), (-0.2, 0, 0.1)], (0, -1, 0)))
    return faces


def weights_for(y):
    if y < 0.5:
        return (1, 0, 0, 0), (1.0, 0.0, 0.0, 0.0)
    if y > 1.5:
        # Unused slots name the other joint: the importer keeps one weight
        # per vertex and joint, so a zero weight on the same joint would
        # replace the real one.
        return (0, 1, 1, 1), (1.0, 0.0, 0.0, 0.0)
    return (0, 1, 0, 0), (0.5, 0.5, 0.0, 0.0)


def primitive(buf, faces, skinned, material):
    positions, normals, uvs, joints, weights, indices = [], [], [], [], [], []
    for corners, normal in faces:
        base = len(positions) // 3
        for i, corner in enumerate(corners):
            positions += corner
            normals += normal
            uvs += ((0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0))[i]
            j, w = weights_for(corner[1])
            joints += j
            weights += w
        indices += (base, base + 1, base + 2, base, base + 2, base + 3)
    count = len(positions) // 3
    attributes = {
        "POSITION": buf.add("f", positions, FLOAT, "VEC3", count, ARRAY, minmax=True),
        "NORMAL": buf.add("f", normals, FLOAT, "VEC3", count, ARRAY),
        "TEXCOORD_0": buf.add("f", uvs, FLOAT, "VEC2", count, ARRAY),
    }
    if skinned:
        attributes["JOINTS_0"] = buf.add("H", joints, USHORT, "VEC4", count, ARRAY)
        attributes["WEIGHTS_0"] = buf.add("f", weights, FLOAT, "VEC4", count, ARRAY)
    return {
        "attributes": attributes,
        "indices": buf.add("H", indices, USHORT, "SCALAR", len(indices), ELEMENTS),
        "material": material,
    }


def rotation_z(degrees):
    import math

    half = math.radians(degrees) / 2
    return (0.0, 0.0, math.sin(half), math.cos(half))


def skinned_model():
    buf = Buffer()
    doc = {
        "asset": {"version": "2.0", "generator": "model tests"},
        "scene": 0,
        "scenes": [{"nodes": [0, 1]}],
        "materials": [{"name": "skin", "pbrMetallicRoughness": {"baseColorFactor": [0.8, 0.6, 0.4, 1.0]}}],
    }
    doc["meshes"] = [{"name": "column", "primitives": [primitive(buf, column(), True, 0)]}]
    # Upper is first among the joints so that the JOINTS_0 numbers above
    # (1 = Lower, 0 = Upper) exercise the bone order.
    identity = [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0]
    upper_inverse = identity[:12] + [0.0, -1.0, 0.0, 1.0]
    ibm = buf.add("f", upper_inverse + identity, FLOAT, "MAT4", 2)
    doc["skins"] = [{"joints": [2, 1], "inverseBindMatrices": ibm, "skeleton": 1}]
    doc["nodes"] = [
        {"name": "Body", "mesh": 0, "skin": 0},
        {"name": "Lower", "children": [2]},
        {"name": "Upper", "translation": [0.0, 1.0, 0.0]},
    ]
    animations = []
    for name, end in (("bend", 1.0), ("twist", 0.04)):
        times = [0.0, end / 2, end]
        rotations = list(rotation_z(0)) + list(rotation_z(45)) + list(rotation_z(90))
        sampler = {
            "input": buf.add("f", times, FLOAT, "SCALAR", 3, minmax=True),
            "output": buf.add("f", rotations, FLOAT, "VEC4", 3),
            "interpolation": "LINEAR",
        }
        animations.append({"name": name, "samplers": [sampler],
                           "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}}]})
    doc["animations"] = animations
    return doc, buf


def quads_model(count):
    buf = Buffer()
    doc = {"asset": {"version": "2.0", "generator": "model tests"}, "scene": 0}
    doc["materials"] = [
        {"name": "m%d" % i, "pbrMetallicRoughness": {"baseColorFactor": [0.1 * (i + 1), 0.5, 0.2, 1.0]}}
        for i in range(count)
    ]
    meshes, nodes = [], []
    for i in range(count):
        x = float(i) * 2.0
        face = ([(x, 0, 0), (x + 1, 0, 0), (x + 1, 1, 0), (x, 1, 0)], (0, 0, 1))
        meshes.append({"name": "quad%d" % i, "primitives": [primitive(buf, [face], False, i)]})
        nodes.append({"name": "Quad%d" % i, "mesh": i})
    doc["meshes"] = meshes
    doc["nodes"] = nodes
    doc["scenes"] = [{"nodes": list(range(count))}]
    return doc, buf


def write(path, doc, buf):
    doc["buffers"] = [{
        "byteLength": len(buf.data),
        "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(buf.data)).decode("ascii"),
    }]
    doc["bufferViews"] = buf.views
    doc["accessors"] = buf.accessors
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)


def main():
    folder = sys.argv[1]
    write(folder + "/column.gltf", *skinned_model())
    for count in (2, 3):
        write(folder + "/quads%d.gltf" % count, *quads_model(count))


if __name__ == "__main__":
    main()
