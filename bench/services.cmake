# The runner game's services on the simulated platform services; with a JDK, also a vibration
# through the JNI bridge into the stand-in Java classes of tests/android.
sk_bench(bench_services bench_services.cpp)
include(${CMAKE_SOURCE_DIR}/platform/android/find_jdk.cmake)
if(TARGET sk_android AND TARGET android_java_stand_ins)
  target_link_libraries(bench_services PRIVATE sk_android ${JAVA_JVM_LIBRARY})
  target_compile_definitions(bench_services PRIVATE
    SKARVEL_JAVA_CLASSES="${CMAKE_BINARY_DIR}/tests/android/java_classes")
  add_dependencies(bench_services android_java_stand_ins)
endif()
