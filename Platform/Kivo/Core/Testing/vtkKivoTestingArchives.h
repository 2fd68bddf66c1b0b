// Archives written as given (also hostile ones) for the scene library tests.

#ifndef vtkKivoTestingArchives_h
#define vtkKivoTestingArchives_h

#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <vector>

/// One entry of an archive written by the tests.
struct ArchiveEntry
{
  std::string Path;
  mode_t Type;
  std::string Content;    // regular files
  std::string LinkTarget; // symbolic links (target text) and hard links (archive path)
};

/// Writes the entries as given (no checks), as a zip or, for hard links, a tar.
inline bool WriteArchive(const QString& fileName, const std::vector<ArchiveEntry>& entries,
                         bool tar = false)
{
  struct archive* writer = archive_write_new();
  tar ? archive_write_set_format_pax_restricted(writer) : archive_write_set_format_zip(writer);
  if (archive_write_open_filename(writer, fileName.toUtf8().constData()) != ARCHIVE_OK)
  {
    archive_write_free(writer);
    return false;
  }
  for (const ArchiveEntry& item : entries)
  {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.Path.c_str());
    archive_entry_set_filetype(entry, item.Type);
    archive_entry_set_perm(entry, 0644);
    if (item.Type == AE_IFLNK)
    {
      archive_entry_set_symlink(entry, item.LinkTarget.c_str());
    }
    else if (item.Type == AE_IFREG && !item.LinkTarget.empty())
    {
      archive_entry_set_hardlink(entry, item.LinkTarget.c_str());
      archive_entry_set_size(entry, 0);
    }
    else
    {
      archive_entry_set_size(entry, static_cast<la_int64_t>(item.Content.size()));
    }
    archive_write_header(writer, entry);
    if (!item.Content.empty())
    {
      archive_write_data(writer, item.Content.data(), item.Content.size());
    }
    archive_entry_free(entry);
  }
  bool closed = archive_write_close(writer) == ARCHIVE_OK;
  archive_write_free(writer);
  return closed;
}

#endif
