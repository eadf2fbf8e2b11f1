<?xml version="1.0"?>
<xsl:stylesheet xmlns:xsl="http://www.w3.org/TR/WD-xsl" result-ns="">
<xsl:template match="/"><xsl:for-each select="//Table[TableName != 'x' and not(Kind)]"><xsl:for-each select="Column/.."><xsl:value-of select="../Table/TableName" /></xsl:for-each><xsl:value-of select="*" /></xsl:for-each></xsl:template>
</xsl:stylesheet>
====
<?xml version="1.0" encoding="UTF-8"?>
<Body><Table><TableName>été</TableName><Column/></Table><Table><TableName>y</TableName><Kind>VIEW</Kind></Table></Body>
