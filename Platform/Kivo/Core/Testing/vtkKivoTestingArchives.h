// Archives written as given (also hostile ones) for the scene library tests.

#ifndef vtkKivoTestingArchives_h
#define vtkKivoTestingArchives_h

#include <QByteArray>
#include <QFile>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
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

/// A file of a zip whose central directory declares a size of its own choosing.
struct DeclaredEntry
{
  std::string Path;
  QByteArray Content;
  std::uint64_t DeclaredSize;
};

/// Writes a zip of deflated files whose sizes are given only in the central directory, where
/// each entry declares DeclaredSize (in a zip64 field when it needs one), whatever its content.
inline bool WriteZipDeclaringSizes(const QString& fileName,
                                   const std::vector<DeclaredEntry>& entries)
{
  auto crc32 = [](const QByteArray& data)
  {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char byte : data)
    {
      crc ^= static_cast<unsigned char>(byte);
      for (int bit = 0; bit < 8; ++bit)
      {
        crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
      }
    }
    return ~crc;
  };
  // Little-endian fields, each a value and its width in bytes.
  using Fields = std::initializer_list<std::pair<std::uint64_t, int>>;
  auto put = [](QByteArray& out, Fields fields)
  {
    for (const auto& field : fields)
    {
      for (int i = 0; i < field.second; ++i)
      {
        out.append(static_cast<char>((field.first >> (8 * i)) & 0xFF));
      }
    }
  };
  QByteArray zip;
  QByteArray central;
  for (const DeclaredEntry& entry : entries)
  {
    // qCompress gives a length, a zlib header, the deflate stream and a checksum.
    const QByteArray compressed = qCompress(entry.Content, 9);
    const QByteArray deflated = compressed.mid(6, compressed.size() - 10);
    const std::uint64_t crc = crc32(entry.Content);
    const std::uint64_t offset = static_cast<std::uint64_t>(zip.size());
    const QByteArray name = QByteArray::fromStdString(entry.Path);
    const std::uint64_t nameSize = static_cast<std::uint64_t>(name.size());
    const std::uint64_t deflatedSize = static_cast<std::uint64_t>(deflated.size());
    // Local header, whose sizes follow the data (flag 8), in a zip64 descriptor.
    put(zip, { { 0x04034b50, 4 },
               { 45, 2 },
               { 8, 2 },
               { 8, 2 },
               { 0, 4 },
               { 0, 4 },
               { 0, 4 },
               { 0, 4 },
               { nameSize, 2 },
               { 0, 2 } });
    zip.append(name).append(deflated);
    put(zip, { { 0x08074b50, 4 },
               { crc, 4 },
               { deflatedSize, 8 },
               { static_cast<std::uint64_t>(entry.Content.size()), 8 } });
    const bool large = entry.DeclaredSize >= 0xFFFFFFFFu;
    put(central, { { 0x02014b50, 4 },
                   { 45, 2 },
                   { 45, 2 },
                   { 8, 2 },
                   { 8, 2 },
                   { 0, 4 },
                   { crc, 4 },
                   { deflatedSize, 4 },
                   { large ? 0xFFFFFFFFu : entry.DeclaredSize, 4 },
                   { nameSize, 2 },
                   { large ? 12 : 0, 2 },
                   { 0, 6 },
                   { 0100644u << 16, 4 },
                   { offset, 4 } });
    central.append(name);
    if (large)
    {
      put(central, { { 1, 2 }, { 8, 2 }, { entry.DeclaredSize, 8 } });
    }
  }
  const std::uint64_t centralOffset = static_cast<std::uint64_t>(zip.size());
  zip.append(central);
  put(zip, { { 0x06054b50, 4 },
             { 0, 4 },
             { entries.size(), 2 },
             { entries.size(), 2 },
             { static_cast<std::uint64_t>(central.size()), 4 },
             { centralOffset, 4 },
             { 0, 2 } });
  QFile file(fileName);
  return file.open(QIODevice::WriteOnly) && file.write(zip) == zip.size();
}

#endif