# A stand-in for the scripted DICOM module, which is not part of Halvane: tests load it with
# --additional-module-path. It registers the patient and study plug-in of the subject hierarchy,
# opens the application's DICOM database under the folder named by HALVANE_TESTING_DICOM_DATABASE,
# shows the database browser and a tree of the scene on its panel, and offers one exporter of
# scalar volumes, which writes the volume through the SeriesFromVolume program.
import glob
import logging
import os
import subprocess
import tempfile
import uuid

import PythonQt
import orvex
import orvex.modules


def newUID():
    """A UID under 2.25, made of a random UUID."""
    return "2.25.%d" % uuid.uuid4().int


def databaseDirectoryBase():
    """The folder whose DICOMDatabase sub-folder holds the test's database, or None."""
    return os.environ.get("HALVANE_TESTING_DICOM_DATABASE")


def seriesFromVolumeProgram():
    found = glob.glob(os.path.join(orvex.app.orvexHome, "lib", "Halvane-*", "cli-modules",
                                   "SeriesFromVolume"))
    return found[0] if found else None


class DICOMScalarVolumePluginStandIn:
    """Exports a scalar volume as one DICOM series, one file per slice."""

    # Tags the exportable offers for the series, with their first values.
    SeriesTags = ("Modality", "Manufacturer", "Model", "SeriesDescription", "SeriesNumber",
                  "SeriesDate", "SeriesTime", "ContentDate", "ContentTime")

    def __init__(self):
        self.hierarchy = orvex.kivoScene.GetSubjectHierarchyNode()

    def examineForExport(self, itemID):
        from PythonQt.qOrvexDICOMLibModuleWidgets import qOrvexDICOMExportable

        node = self.hierarchy.GetItemDataNode(itemID)
        if node is None or not node.IsA("vtkKivoScalarVolumeNode") or node.IsA("vtkKivoLabelMapVolumeNode"):
            return []
        exportable = qOrvexDICOMExportable()
        exportable.name = "Scalar volume"
        exportable.tooltip = "Creates a series of DICOM files from the scalar volume"
        exportable.subjectHierarchyItemID = itemID
        exportable.pluginClass = type(self).__name__
        exportable.confidence = 0.5
        values = {"Modality": "CT", "Manufacturer": "Unknown manufacturer", "Model": "Unknown model",
                  "SeriesDescription": node.GetName(), "SeriesNumber": "1", "SeriesDate": "",
                  "SeriesTime": "", "ContentDate": "", "ContentTime": ""}
        for tag in self.SeriesTags:
            stored = self.hierarchy.GetItemAttribute(itemID, "DICOM." + tag)
            exportable.setTag(tag, stored if stored else values[tag])
        return [exportable]

    def studyInstanceUID(self, itemID):
        study = self.hierarchy.GetItemAncestorAtLevel(itemID, "Study")
        uid = self.hierarchy.GetItemUID(study, "DICOM") if study else ""
        if not uid and study:
            uid = self.hierarchy.GetItemAttribute(study, "DICOM.StudyInstanceUID")
        return uid if uid else newUID()

    def export(self, exportables):
        from halvane.KivoCore import vtkKivoVolumeArchetypeStorageNode

        program = seriesFromVolumeProgram()
        if program is None:
            return "The SeriesFromVolume program is not found"
        for exportable in exportables:
            node = self.hierarchy.GetItemDataNode(exportable.subjectHierarchyItemID)
            if node is None:
                return "The item to export has no volume"
            with tempfile.TemporaryDirectory(dir=orvex.app.temporaryPath) as work:
                volumeFile = os.path.join(work, "volume.nrrd")
                storage = vtkKivoVolumeArchetypeStorageNode()
                storage.SetFileName(volumeFile)
                if not storage.WriteData(node):
                    return "The volume could not be written to " + volumeFile
                arguments = [program, volumeFile, "--dicomDirectory", exportable.directory,
                             "--studyInstanceUID", self.studyInstanceUID(exportable.subjectHierarchyItemID),
                             "--seriesInstanceUID", newUID(), "--frameOfReferenceUID", newUID()]
                for flag, tag in (("patientName", "PatientName"), ("patientID", "PatientID"),
                                  ("patientBirthDate", "PatientBirthDate"), ("patientSex", "PatientSex"),
                                  ("patientComments", "PatientComments"), ("studyID", "StudyID"),
                                  ("studyDate", "StudyDate"), ("studyTime", "StudyTime"),
                                  ("studyComments", "StudyComments"),
                                  ("studyDescription", "StudyDescription"), ("modality", "Modality"),
                                  ("manufacturer", "Manufacturer"), ("model", "Model"),
                                  ("seriesNumber", "SeriesNumber"),
                                  ("seriesDescription", "SeriesDescription"),
                                  ("seriesDate", "SeriesDate"), ("seriesTime", "SeriesTime"),
                                  ("contentDate", "ContentDate"), ("contentTime", "ContentTime")):
                    value = exportable.tag(tag)
                    if value:
                        arguments += ["--" + flag, value]
                # An argument vector, never a shell: tag values are passed as they are.
                run = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                if run.returncode != 0:
                    error = run.stderr.decode("utf-8", "replace").strip()
                    return error if error else "SeriesFromVolume ended with status %d" % run.returncode
        return ""


class DICOM:
    def __init__(self, parent):
        parent.title = "DICOM"
        parent.categories = ["Informatics"]
        parent.dependencies = ["DICOMLibraries"]
        parent.helpText = "A stand-in of the DICOM module for tests."
        self.parent = parent
        orvex.modules.dicomPlugins = {"DICOMScalarVolumePluginStandIn": DICOMScalarVolumePluginStandIn}

    def setup(self):
        from PythonQt.qOrvexDICOMLibSubjectHierarchyPlugins import qOrvexSubjectHierarchyDICOMPlugin
        from PythonQt.qOrvexSubjectHierarchyModuleWidgets import qOrvexSubjectHierarchyPluginHandler

        qOrvexSubjectHierarchyPluginHandler.instance().registerPlugin(qOrvexSubjectHierarchyDICOMPlugin())
        base = databaseDirectoryBase()
        if base:
            folder = os.path.join(base, "DICOMDatabase")
            os.makedirs(folder, exist_ok=True)
            if not orvex.app.dicomDatabase().openDatabase(os.path.join(folder, "ctkDICOM.json")):
                logging.error("The DICOM database in %s could not be opened" % folder)


class DICOMWidget:
    def __init__(self, parent):
        self.parent = parent

    def setup(self):
        import qt
        from PythonQt.qOrvexSubjectHierarchyModuleWidgets import qKivoSubjectHierarchyTreeView

        panel = PythonQt.toQt(self.parent)
        self.dicomBrowser = orvex.app.createDICOMBrowserForMainDatabase()
        self.dicomBrowser.setObjectName("DICOMBrowser")
        if databaseDirectoryBase():
            self.dicomBrowser.databaseDirectoryBase = databaseDirectoryBase()
        panel.layout().addWidget(PythonQt.toQt(self.dicomBrowser))
        self.treeView = qKivoSubjectHierarchyTreeView()
        self.treeView.setObjectName("DICOMSubjectHierarchyTreeView")
        self.treeView.setKivoScene(orvex.kivoScene)
        panel.layout().addWidget(PythonQt.toQt(self.treeView))
        # The export dialog refreshes the browser through the module's instance.
        orvex.modules.DICOMInstance.browserWidget = self
