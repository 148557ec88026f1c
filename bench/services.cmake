# The runner game's services on the simulated platform services; with a JDK, also a vibration
# through the JNI bridge into the stand-in Java classes of tests/services.
sk_bench(bench_services bench_services.cpp)
include(${CMAKE_SOURCE_DIR}/platform/sim/find_jdk.cmake)
if(SK_JDK_FOUND AND TARGET services_java_stand_ins)
  target_include_directories(bench_services PRIVATE ${JNI_INCLUDE_DIRS})
  target_link_libraries(bench_services PRIVATE ${JAVA_JVM_LIBRARY})
  target_compile_definitions(bench_services PRIVATE
    SKARVEL_JAVA_CLASSES="${CMAKE_BINARY_DIR}/tests/services/java_classes")
  add_dependencies(bench_services services_java_stand_ins)
endif()
