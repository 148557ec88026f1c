# Finds a JDK for the JNI Android bridge: javac, jni.h and libjvm.so. Sets SK_JDK_FOUND.
# Debian's JDKs are not where FindJNI looks by default, so the JDK of the javac found on the
# path is offered to it (unless JAVA_HOME already names one).
find_package(Java QUIET COMPONENTS Development)
if(Java_JAVAC_EXECUTABLE AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" sk_javac_real)
  get_filename_component(sk_jdk_bin "${sk_javac_real}" DIRECTORY)
  get_filename_component(JAVA_HOME "${sk_jdk_bin}" DIRECTORY)
endif()
find_package(JNI QUIET COMPONENTS JVM)
if(JNI_FOUND AND Java_JAVAC_EXECUTABLE)
  set(SK_JDK_FOUND TRUE)
else()
  set(SK_JDK_FOUND FALSE)
endif()
