// A rigid body's state as a view keeps it in step: position, rotation, velocity and angular velocity, taken from
// the 3D physics before writing and handed to it after reading. Without 3D physics it writes and reads nothing.
#pragma once

class Rigidbody;
class StatePacker;

void SerializeRigidbodyState(Rigidbody& body, StatePacker& packer);
