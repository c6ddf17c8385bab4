# The hand-written bodies of the engine's managed interface (Managed/VelmoEngine/*.cpp), compiled once into its
# assembly's library (Managed/CMakeLists.txt); every program over VelmoEngine.decl.json links VelmoBindings, the engine
# functions its internal calls name.
file(GLOB VELMO_ENGINE_BODIES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Managed/VelmoEngine/*.cpp")
