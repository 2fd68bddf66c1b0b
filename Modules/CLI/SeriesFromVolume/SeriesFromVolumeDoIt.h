// The writer of the series-from-volume module, one instance per output pixel type. Not part of
// the library's exported interface.

#ifndef SeriesFromVolumeDoIt_h
#define SeriesFromVolumeDoIt_h

/// Parses the command line (program name first) again, reads the input volume, brings its
/// values into T (rescaled when asked) and writes it as a DICOM series, one file per slice.
/// Returns 0 on success, 1 on failure; ITK exceptions of the slice extraction leave it.
template<class T>
int DoIt(int argc, char* argv[]);

// The six instances live in SeriesFromVolumeDoIt.cxx.
extern template int DoIt<char>(int, char*[]);
extern template int DoIt<unsigned char>(int, char*[]);
extern template int DoIt<short>(int, char*[]);
extern template int DoIt<unsigned short>(int, char*[]);
extern template int DoIt<int>(int, char*[]);
extern template int DoIt<unsigned int>(int, char*[]);

#endif
