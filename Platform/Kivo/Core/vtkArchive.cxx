/*
 * Extracts archives into a folder and zips a folder's content, using libarchive. Extraction reads
 * the archive twice: ListEntries first collects names, types, link targets and declared sizes,
 * FirstUnsafeEntry and the free-space comparison judge that list as a whole, and a second reader
 * then writes the entries to disk one by one. GetUnsafeEntry and HasSpaceToExtract run the same
 * checks without extracting. The methods are static and keep no state between calls; the helpers
 * in the unnamed namespace hand data on through the EntryInfo list.
 */
#include "vtkArchive.h"

#include "vtkObjectFactory.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

vtkStandardNewMacro(vtkArchive);

// Statics have no object to report through: errors go to VTK's output window.
#define vtkArchiveError(x) vtkErrorWithObjectMacro(nullptr, "vtkArchive: " x)

namespace
{
// Owns one libarchive read handle for the length of a scope, so every early return frees it. It
// must not be copied, because both copies would free the same handle.
struct ArchiveReader
{
  struct archive* Handle = archive_read_new();
  ~ArchiveReader() { archive_read_free(this->Handle); }
};

bool OpenForReading(ArchiveReader& reader, const char* fileName)
{
  // Formats and filters have to be enabled before the file is opened. All that libarchive knows
  // are enabled, so extraction is not limited to zip files. The file is read in blocks of 64 KB.
  archive_read_support_format_all(reader.Handle);
  archive_read_support_filter_all(reader.Handle);
  return archive_read_open_filename(reader.Handle, fileName, 64 * 1024) == ARCHIVE_OK;
}

// Splits at both kinds of slash and keeps empty parts: "a//b/" gives "a", "", "b", "". The result
// holds at least one part, even for an empty path, so FirstUnsafeEntry may call pop_back on it
// without a test.
std::vector<std::string> Components(const std::string& path)
{
  std::vector<std::string> parts;
  std::string part;
  for (char c : path)
  {
    if (c == '/' || c == '\\')
    {
      parts.push_back(part);
      part.clear();
    }
    else
    {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// Besides a leading slash or backslash, a colon in second place counts as absolute, as in "C:\x".
// A relative name such as "a:b" is therefore refused too.
bool IsAbsolute(const std::string& path)
{
  return !path.empty() &&
         (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

// Joins with forward slashes whatever the path used before, so "a\b" split and joined again
// becomes "a/b". The link table and the lookups in ResolvesInside both build their keys this way.
std::string Join(const std::vector<std::string>& parts)
{
  std::string path;
  for (const std::string& part : parts)
  {
    path += (path.empty() ? "" : "/") + part;
  }
  return path;
}

// Resolves a path inside the archive, following the archive's own symbolic links (the
// destination folder is new, so nothing else is there). False when the path leaves the
// destination or loops.
bool ResolvesInside(std::vector<std::string> resolved, const std::string& path,
                    const std::map<std::string, std::string>& links, bool followLast)
{
  // The parts still to walk. They sit in a queue because a link puts the parts of its target in
  // front of what remains of the path.
  std::deque<std::string> pending;
  for (const std::string& part : Components(path))
  {
    pending.push_back(part);
  }
  int hops = 0;
  while (!pending.empty())
  {
    std::string part = pending.front();
    pending.pop_front();
    if (part.empty() || part == ".")
    {
      continue;
    }
    if (part == "..")
    {
      // With nothing left to go up from, ".." would leave the destination. Starting in folder "a",
      // "../x" ends at "x" and is accepted, while "../../x" fails at its second "..".
      if (resolved.empty())
      {
        return false;
      }
      resolved.pop_back();
      continue;
    }
    resolved.push_back(part);
    // The lookup uses the place reached so far, with earlier links already replaced, and not the
    // path as it was written.
    auto link = links.find(Join(resolved));
    if (link != links.end() && (followLast || !pending.empty()))
    {
      // At most 40 links are followed for one path; the 41st ends the walk. Without this bound,
      // two links that point at each other would keep the loop running forever.
      if (++hops > 40 || IsAbsolute(link->second))
      {
        return false;
      }
      // A link's target is relative to the folder that holds the link, so the link's own name goes
      // first. With "d/up" pointing to "..", the path "d/up/x" goes to "d", then up to the top,
      // and ends at "x".
      resolved.pop_back();
      std::vector<std::string> target = Components(link->second);
      pending.insert(pending.begin(), target.begin(), target.end());
    }
  }
  return true;
}

struct EntryInfo
{
  std::string Path;
  mode_t Type;
  std::string Symlink;
  std::string Hardlink;
  la_int64_t Size; // as declared; -1 when the archive does not say
};

// Keeps "no size given" (-1) apart from a true size of 0, since UnZip limits the two cases
// differently.
la_int64_t DeclaredSize(struct archive_entry* entry)
{
  return archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
}

// Reads the entry list; false when the file is not a readable archive.
bool ListEntries(const char* fileName, std::vector<EntryInfo>& entries)
{
  ArchiveReader reader;
  if (!fileName || !OpenForReading(reader, fileName))
  {
    return false;
  }
  struct archive_entry* entry;
  int status;
  // A warning still delivers a usable header, so the listing goes on. Any other status ends the
  // loop, and only the regular end of the archive counts as success.
  while ((status = archive_read_next_header(reader.Handle, &entry)) == ARCHIVE_OK ||
         status == ARCHIVE_WARN)
  {
    EntryInfo info;
    // libarchive owns these strings and reuses the entry for the next header, so they are copied.
    // A missing name becomes empty text, which FirstUnsafeEntry refuses.
    const char* path = archive_entry_pathname(entry);
    info.Path = path ? path : "";
    info.Type = archive_entry_filetype(entry);
    const char* symlink = archive_entry_symlink(entry);
    const char* hardlink = archive_entry_hardlink(entry);
    info.Symlink = symlink ? symlink : "";
    info.Hardlink = hardlink ? hardlink : "";
    info.Size = DeclaredSize(entry);
    entries.push_back(info);
    archive_read_data_skip(reader.Handle);
  }
  return status == ARCHIVE_EOF;
}

// Works in two passes because an entry may lie below a link that comes later in the archive: all
// links are collected first, then each entry is judged against the full table.
std::string FirstUnsafeEntry(const std::vector<EntryInfo>& entries)
{
  auto badPath = [](const std::string& path)
  {
    if (path.empty() || IsAbsolute(path))
    {
      return true;
    }
    for (const std::string& part : Components(path))
    {
      if (part == "..")
      {
        return true;
      }
    }
    return false;
  };
  std::map<std::string, std::string> links;
  for (const EntryInfo& entry : entries)
  {
    if (entry.Type == AE_IFLNK && !badPath(entry.Path))
    {
      links[Join(Components(entry.Path))] = entry.Symlink;
    }
  }
  for (const EntryInfo& entry : entries)
  {
    if (badPath(entry.Path))
    {
      // An empty name needs a text of its own, because the callers take an empty result to mean
      // that nothing was refused.
      return entry.Path.empty() ? std::string("(empty name)") : entry.Path;
    }
    std::vector<std::string> parent = Components(entry.Path);
    // Leaves the folder that holds the entry. A folder entry written as "dir/" ends in an empty
    // part, so there the folder's own name stays in and is resolved as well.
    parent.pop_back();
    if (!ResolvesInside({}, Join(parent), links, true))
    {
      return entry.Path;
    }
    // A hard link names its target from the top of the archive, so it is resolved from an empty
    // start, unlike the symbolic link below, which starts at its parent folder.
    if (!entry.Hardlink.empty() &&
        (badPath(entry.Hardlink) || !ResolvesInside({}, entry.Hardlink, links, true)))
    {
      return entry.Path;
    }
    switch (entry.Type)
    {
      case AE_IFREG:
      case AE_IFDIR:
        break;
      case AE_IFLNK:
        if (entry.Symlink.empty() || IsAbsolute(entry.Symlink) ||
            !ResolvesInside(parent, entry.Symlink, links, true))
        {
          return entry.Path;
        }
        break;
      default:
        // A hard link can come without one of the types above. It is let through here because its
        // target was already checked.
        if (entry.Hardlink.empty())
        {
          return entry.Path; // devices, pipes, sockets
        }
    }
  }
  return std::string();
}

// The free space of the folder, or of the nearest existing folder above it.
std::uintmax_t AvailableSpace(fs::path folder)
{
  std::error_code error;
  // Made absolute so that a relative path also has parents to climb. If only "/data" exists,
  // "/data/new/run" is measured at "/data"; the climb ends at the root, which is its own parent.
  folder = fs::absolute(folder, error);
  while (!fs::exists(folder, error) && folder.has_parent_path() && folder != folder.parent_path())
  {
    folder = folder.parent_path();
  }
  fs::space_info space = fs::space(folder, error);
  // A failed query counts as no space at all, so an archive that declares any bytes is refused.
  return error ? 0 : space.available;
}

// The sum of the declared sizes, saturating instead of overflowing.
std::uintmax_t TotalDeclaredSize(const std::vector<EntryInfo>& entries)
{
  std::uintmax_t total = 0;
  for (const EntryInfo& entry : entries)
  {
    std::uintmax_t size = entry.Size > 0 ? static_cast<std::uintmax_t>(entry.Size) : 0;
    // Compares with the room left before adding, since a sum that wrapped around would look small
    // and pass the space check. Unknown sizes add 0: 100, -1 and 50 give 150.
    total = size > UINTMAX_MAX - total ? UINTMAX_MAX : total + size;
  }
  return total;
}
} // namespace

//----------------------------------------------------------------------------
vtkArchive::vtkArchive() = default;

vtkArchive::~vtkArchive() = default;

void vtkArchive::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
std::string vtkArchive::GetUnsafeEntry(const char* zipFileName)
{
  std::vector<EntryInfo> entries;
  // The return value is not used: entries listed before a read error are still checked, and a file
  // that yields none gives an empty result.
  ListEntries(zipFileName, entries);
  return FirstUnsafeEntry(entries);
}

//----------------------------------------------------------------------------
bool vtkArchive::HasSpaceToExtract(const char* zipFileName, const char* destinationDirectory)
{
  std::vector<EntryInfo> entries;
  if (!destinationDirectory || !ListEntries(zipFileName, entries))
  {
    return true;
  }
  // Entries without a declared size count as 0 here, so true does not promise that they fit; UnZip
  // limits those while it writes.
  return TotalDeclaredSize(entries) <= AvailableSpace(fs::u8path(destinationDirectory));
}

//----------------------------------------------------------------------------
bool vtkArchive::UnZip(const char* zipFileName, const char* destinationDirectory)
{
  if (!zipFileName || !destinationDirectory || !*destinationDirectory)
  {
    vtkArchiveError("UnZip: an archive and a destination folder are needed");
    return false;
  }
  std::vector<EntryInfo> entries;
  if (!ListEntries(zipFileName, entries))
  {
    vtkArchiveError("UnZip: cannot read the archive " << zipFileName);
    return false;
  }
  std::string unsafe = FirstUnsafeEntry(entries);
  if (!unsafe.empty())
  {
    vtkArchiveError("UnZip: refusing " << zipFileName << ", unsafe entry: " << unsafe);
    return false;
  }

  std::error_code error;
  fs::path destination = fs::absolute(fs::u8path(destinationDirectory), error);
  // Entries without a declared size may use what the declared ones leave.
  const std::uintmax_t available = AvailableSpace(destination);
  const std::uintmax_t declared = TotalDeclaredSize(entries);
  if (declared > available)
  {
    vtkArchiveError("UnZip: refusing " << zipFileName << ": its entries declare " << declared
                                       << " bytes, more than the free space of "
                                       << destination.u8string() << " (" << available << " bytes)");
    return false;
  }
  // Cannot wrap, because a larger declared sum has already returned. With 1000 bytes free and 700
  // declared, all entries of unknown size share the remaining 300.
  std::uintmax_t undeclaredBudget = available - declared;
  fs::create_directories(destination, error);
  // Links in the destination's own path are resolved here, since extraction refuses to write
  // through any link.
  destination = fs::canonical(destination, error);
  // The call to canonical overwrites the error of create_directories, but it fails itself when the
  // folder does not exist, so this one test covers both steps.
  if (error || !fs::is_directory(destination, error))
  {
    vtkGenericWarningMacro("vtkArchive::UnZip: cannot create the folder "
                           << destination.u8string());
    return false;
  }

  // The reader used by ListEntries has run to the end of the archive, so extraction opens the file
  // again from the start.
  ArchiveReader reader;
  if (!OpenForReading(reader, zipFileName))
  {
    vtkArchiveError("UnZip: cannot read the archive " << zipFileName);
    return false;
  }
  std::unique_ptr<struct archive, decltype(&archive_write_free)> writer(archive_write_disk_new(),
                                                                        &archive_write_free);
  // Entry names were checked above and are written below the destination by absolute path;
  // libarchive checks again that nothing goes through a link or up a "..".
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME |
                                                 ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                 ARCHIVE_EXTRACT_SECURE_NODOTDOT);

  bool success = true;
  struct archive_entry* entry;
  int status;
  // Testing success first keeps a failed entry from being followed by another header. Entries
  // extracted before a failure stay in the folder.
  while (success && ((status = archive_read_next_header(reader.Handle, &entry)) == ARCHIVE_OK ||
                     status == ARCHIVE_WARN))
  {
    // Copied before the entry's pathname is replaced by the absolute one, so that messages can
    // show the name as the archive has it.
    std::string relative = archive_entry_pathname(entry);
    archive_entry_set_pathname(entry, (destination / fs::u8path(relative)).u8string().c_str());
    if (const char* hardlink = archive_entry_hardlink(entry))
    {
      // The disk writer takes a hard link's target as a path on disk, so it needs the same prefix
      // as the entry. Symbolic link targets stay relative and are left as they are.
      archive_entry_set_hardlink(entry, (destination / fs::u8path(hardlink)).u8string().c_str());
    }
    // Plain permissions only: no set-user-ID bits and no ownership from the archive.
    if (archive_entry_filetype(entry) == AE_IFDIR)
    {
      archive_entry_set_perm(entry, 0755);
    }
    else if (archive_entry_filetype(entry) == AE_IFREG)
    {
      archive_entry_set_perm(entry, 0644);
    }
    if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
    {
      vtkArchiveError("UnZip: cannot extract " << relative << ": "
                                               << archive_error_string(writer.get()));
      success = false;
      break;
    }
    // What the entry may hold: its declared size, else what the free space leaves.
    const la_int64_t declaredSize = DeclaredSize(entry);
    const std::uintmax_t limit =
      declaredSize >= 0 ? static_cast<std::uintmax_t>(declaredSize) : undeclaredBudget;
    std::uintmax_t written = 0;
    bool tooLarge = false;
    const void* buffer;
    size_t size;
    la_int64_t offset;
    int dataStatus;
    while ((dataStatus = archive_read_data_block(reader.Handle, &buffer, &size, &offset)) ==
           ARCHIVE_OK)
    {
      // Since written never exceeds limit, the subtraction cannot wrap. With a limit of 100 and 80
      // written, a block of 30 exceeds the remaining 20 and is turned down before it reaches the
      // disk.
      if (size > limit - written)
      {
        tooLarge = true;
        break;
      }
      written += size;
      if (archive_write_data_block(writer.get(), buffer, size, offset) != ARCHIVE_OK)
      {
        dataStatus = ARCHIVE_FATAL;
        break;
      }
    }
    if (declaredSize < 0)
    {
      // Only entries of unknown size draw on the shared budget; the declared ones were already
      // taken off it. After one uses 120 of 300 bytes, 180 are left for the next.
      undeclaredBudget -= written;
    }
    if (tooLarge)
    {
      vtkArchiveError("UnZip: refusing "
                      << zipFileName << ": the entry " << relative
                      << (declaredSize >= 0 ? " is larger than declared"
                                            : " needs more than the free space"));
      success = false;
    }
    else if (dataStatus != ARCHIVE_EOF || archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
    {
      vtkArchiveError("UnZip: cannot extract " << relative);
      success = false;
    }
  }
  // The loop also ends when a header cannot be read, so the last status tells a complete archive
  // from a broken one.
  if (success && status != ARCHIVE_EOF)
  {
    vtkArchiveError("UnZip: the archive " << zipFileName << " is damaged");
    success = false;
  }
  // Closing also sets the folder times, which libarchive holds back until the files inside have
  // been written.
  archive_write_close(writer.get());
  return success;
}

//----------------------------------------------------------------------------
bool vtkArchive::Zip(const char* zipFileName, const char* directoryToZip)
{
  if (!zipFileName || !directoryToZip)
  {
    vtkArchiveError("Zip: an archive name and a folder are needed");
    return false;
  }
  std::error_code error;
  fs::path root = fs::u8path(directoryToZip);
  if (!fs::is_directory(root, error))
  {
    vtkArchiveError("Zip: not a folder: " << directoryToZip);
    return false;
  }
  std::vector<fs::path> paths;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error))
  {
    // The list is complete before the archive is opened for writing, so a zip newly created inside
    // the folder does not pick up itself.
    paths.push_back(it->path());
  }
  if (error)
  {
    vtkArchiveError("Zip: cannot list " << directoryToZip << ": " << error.message());
    return false;
  }
  // Directory order is unspecified. Sorting gives the same entry order for the same content and
  // puts each folder ahead of what it contains.
  std::sort(paths.begin(), paths.end());

  std::unique_ptr<struct archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                        &archive_write_free);
  archive_write_set_format_zip(writer.get());
  if (archive_write_open_filename(writer.get(), zipFileName) != ARCHIVE_OK)
  {
    vtkArchiveError("Zip: cannot write " << zipFileName << ": "
                                         << archive_error_string(writer.get()));
    return false;
  }
  bool success = true;
  for (const fs::path& path : paths)
  {
    // Looks at the link itself and not at its target, so a link is neither a folder nor a regular
    // file and is skipped below.
    fs::file_status status = fs::symlink_status(path, error);
    bool directory = fs::is_directory(status);
    if (!directory && !fs::is_regular_file(status))
    {
      continue;
    }
    // For the root "/data/case", the file "/data/case/a/b.txt" is stored as "a/b.txt", with
    // forward slashes on every platform.
    std::string relative = path.lexically_relative(root).generic_u8string();
    std::unique_ptr<struct archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                               &archive_entry_free);
    // Zip marks a folder by the slash at the end of its name.
    archive_entry_set_pathname(entry.get(), (relative + (directory ? "/" : "")).c_str());
    archive_entry_set_filetype(entry.get(), directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), directory ? 0755 : 0644);
    archive_entry_set_size(entry.get(),
                           directory ? 0 : static_cast<la_int64_t>(fs::file_size(path, error)));
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK)
    {
      success = false;
      break;
    }
    if (!directory)
    {
      std::ifstream file(path, std::ios::binary);
      char buffer[64 * 1024];
      // The last read usually comes up short and ends the loop, but its bytes still count: a file
      // of 100000 bytes is written as 65536 and then 34464.
      while (file && success)
      {
        file.read(buffer, sizeof(buffer));
        std::streamsize count = file.gcount();
        if (count > 0 && archive_write_data(writer.get(), buffer, static_cast<size_t>(count)) < 0)
        {
          success = false;
        }
      }
      if (file.bad())
      {
        success = false;
      }
    }
  }
  // Closing writes the zip's central directory, without which the file is incomplete, so its
  // result decides success too.
  if (archive_write_close(writer.get()) != ARCHIVE_OK)
  {
    success = false;
  }
  if (!success)
  {
    vtkArchiveError("Zip: writing " << zipFileName
                                    << " failed: " << archive_error_string(writer.get()));
    // Removes the partial file so that a failed call does not leave something that looks like a
    // finished archive.
    fs::remove(fs::u8path(zipFileName), error);
  }
  return success;
}
